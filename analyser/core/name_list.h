#pragma once
// An ordered list of texts that refuses duplicates (exact, case-sensitive comparison).

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kav {

class NameList {
 public:
  // Adds a copy at the end unless the same text is already listed; succeeds either way.
  bool add(std::string_view text) {
    if (members_.count(std::string(text)) == 0) {
      entries_.emplace_back(text);
      members_.insert(entries_.back());
    }
    return true;
  }
  bool contains(std::string_view text) const { return members_.count(std::string(text)) != 0; }
  const std::vector<std::string>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  void clear() {
    entries_.clear();
    members_.clear();
  }

 private:
  std::vector<std::string> entries_;
  std::unordered_set<std::string> members_;
};

}  // namespace kav
