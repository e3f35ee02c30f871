#pragma once
// An in-memory file system for tests: paths are DOS paths, compared without regard to case.

#include <map>

#include "platform/file_system.h"

namespace platform {

class FakeFileSystem : public FileSystem {
 public:
  explicit FakeFileSystem(std::string currentDirectory = "C:\\WORK");

  void addFile(std::string_view path, std::uint64_t size = 0, std::int64_t modified = 0);
  void addDirectory(std::string_view path);

  std::string currentDirectory() override { return currentDirectory_; }
  std::vector<std::string> search(std::string_view pattern, EntryKind kind) override;
  std::optional<FileStatus> status(std::string_view path) override;

 private:
  struct Entry {
    std::string name;  // as given
    FileStatus status;
  };
  // Absolute, upper case, "/" separated, without a trailing "/".
  std::string key(std::string_view path) const;
  void ensureParents(const std::string& entryKey);

  std::string currentDirectory_;
  std::map<std::string, Entry> entries_;
};

}  // namespace platform
