#pragma once
// The source file registry: one record per distinct source file, found again by its
// normalized path whenever any stage names that file.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analyser/core/console.h"
#include "analyser/core/source_file_record.h"
#include "platform/file_system.h"

namespace kav {

struct NormalizedPath {
  std::string directory;  // drive and directory, "/" separators, trailing "/", upper case
  std::string name;       // file name with extension, upper case
};

// "C:\WORK" as its drive "C:" and its directory "/WORK".
struct CurrentDirectory {
  explicit CurrentDirectory(std::string_view dosDirectory);
  std::string drive;
  std::string directory;
};

// The path made absolute against the current directory, "." and ".." resolved, upper case.
NormalizedPath NormalizeSourcePath(std::string_view path, const CurrentDirectory& current);
NormalizedPath NormalizeSourcePath(std::string_view path, std::string_view currentDirectory);

class SourceRegistry {
 public:
  explicit SourceRegistry(platform::FileSystem& fileSystem) : fileSystem_(fileSystem) {}

  // The record of the file a path names, appended to the registry when it is new. The empty
  // path always names the one user-defined place of the -D and -E names.
  SourceFileRecord& FindOrAddSourceFile(std::string_view path);
  SourceFileRecord& userDefinedPlace() { return FindOrAddSourceFile(""); }
  // The status a file was named with gives its time stamp, which the numbering then takes
  // without asking for the status again.
  void noteStatus(SourceFileRecord& record, const platform::FileStatus& status);
  // Registry order: order of first mention, until the numbering sorts it.
  const std::vector<SourceFileRecord*>& records() const { return order_; }
  bool anyRead() const;
  // Time stamps and sizes, then the sort by name and directory, the numbers and the
  // show-directory marks; too many files leave every number 0.
  void NumberSourceFiles(Console& console);
  void clear();

 private:
  const CurrentDirectory& currentDirectory();

  platform::FileSystem& fileSystem_;
  std::optional<CurrentDirectory> currentDirectory_;
  std::deque<SourceFileRecord> storage_;
  std::vector<SourceFileRecord*> order_;
  std::unordered_map<std::string, SourceFileRecord*> byPath_;
  SourceFileRecord* userDefinedPlace_ = nullptr;
};

}  // namespace kav
