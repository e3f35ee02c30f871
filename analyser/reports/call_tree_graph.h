#pragma once
// The calls as the walk of the call tree reads them: for each item of the report run, by its
// report index, its entries (the report indexes of its callees, or with -R of its callers), side
// by side in one array, and the number its definition has in the tree. The item and definition
// records lie anywhere in memory, and the walk, which reads one entry's record to find the next,
// would wait on each; these arrays are small enough to stay in the caches.

#include <atomic>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analyser/analysis/item_tables.h"
#include "analyser/reports/report_state.h"

namespace kav {

class CallTreeGraph {
 public:
  // An item's report index: the report run has fewer items than this holds.
  using Index = std::uint16_t;
  static_assert(kMaximumItems - 1 <= std::numeric_limits<Index>::max());

  // Every item of the run, each with its report index, whose definitions have theirs.
  CallTreeGraph(const std::vector<ItemRecord*>& items, std::size_t definitionCount, bool reverse);

  ItemRecord& item(Index index) const { return *items_[index]; }
  // The item's name as "%s" writes it, up to a NUL: side by side with the others, for the rows
  // that name an item and read nothing else of its record.
  std::string_view name(Index index) const {
    const NameSpan span = names_[index];
    return {nameText_.data() + span.begin, span.length};
  }
  // Whether that name holds a line end, which plain text writes as CR LF: only -XMODERN's
  // escapes put one into a name.
  bool nameHoldsLineEnd(Index index) const { return names_[index].lineEnd; }
  // The name's place in the table, and then its text, fetched ahead of the row that writes it.
  void prefetchNameSpan(Index index) const { __builtin_prefetch(&names_[index]); }
  void prefetchNameText(Index index) const { __builtin_prefetch(nameText_.data() + names_[index].begin); }
  std::span<const Index> entriesOf(Index index) const {
    const Node& node = nodes_[index];
    return {entries_.data() + node.begin, node.end - node.begin};
  }
  bool hasEntries(Index index) const { return nodes_[index].end != nodes_[index].begin; }
  // An item's entries, fetched ahead of the walk that expands it.
  void prefetchEntries(Index index) const { __builtin_prefetch(entries_.data() + nodes_[index].begin); }

  // The number of the item's definition in the tree, 0 while it has none. A walk of the pages on
  // a thread of its own reads the numbers as the plain walk gives them.
  std::uint16_t numberOf(Index index) const {
    return std::atomic_ref<std::uint16_t>(numbers_[nodes_[index].definition]).load(std::memory_order_relaxed);
  }
  void setNumber(Index index, std::uint16_t number) {
    std::atomic_ref<std::uint16_t>(numbers_[nodes_[index].definition]).store(number, std::memory_order_relaxed);
  }

 private:
  struct Node {
    std::uint32_t begin = 0, end = 0;  // its definition's entries
    std::uint32_t definition = 0;      // the definition's report index
  };
  std::vector<ItemRecord*> items_;
  struct NameSpan {
    std::uint32_t begin = 0, length = 0;
    bool lineEnd = false;
  };
  std::string nameText_;
  std::vector<NameSpan> names_;  // by report index
  std::vector<Node> nodes_;
  std::vector<Index> entries_;
  mutable std::vector<std::uint16_t> numbers_;  // by the definition's report index
};

}  // namespace kav
