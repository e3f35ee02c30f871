#pragma once
// The source file registry, and the expansion of source arguments into files to read.

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analyser/run/console.h"
#include "analyser/run/name_list.h"
#include "analyser/run/source_file_record.h"
#include "platform/file_system.h"

namespace kav {

struct NormalizedPath {
  std::string directory;  // drive and directory, "/" separators, trailing "/", upper case
  std::string name;       // file name with extension, upper case
};

// The path made absolute against the current directory, "." and ".." resolved, upper case.
NormalizedPath NormalizeSourcePath(std::string_view path, std::string_view currentDirectory);

class SourceRegistry {
 public:
  explicit SourceRegistry(platform::FileSystem& fileSystem) : fileSystem_(fileSystem) {}

  // The record of the file a path names, appended to the registry when it is new. The empty
  // path always names the one user-defined place of the -D and -E names.
  SourceFileRecord& FindOrAddSourceFile(std::string_view path);
  // Registry order: order of first mention, until the numbering sorts it.
  const std::vector<SourceFileRecord*>& records() const { return order_; }
  bool anyRead() const;
  // Time stamps and sizes, then the sort by name and directory, the numbers and the
  // show-directory marks; too many files leave every number 0.
  void NumberSourceFiles(Console& console);
  void clear();

 private:
  platform::FileSystem& fileSystem_;
  std::deque<SourceFileRecord> storage_;
  std::vector<SourceFileRecord*> order_;
  std::unordered_map<std::string, SourceFileRecord*> byPath_;
  SourceFileRecord* userDefinedPlace_ = nullptr;
};

// Turns source arguments and list files into paths for the source reader.
class SourceArgumentExpander {
 public:
  using ReadAction = std::function<void(const std::string& path)>;

  SourceArgumentExpander(Console& console, platform::FileSystem& fileSystem, NameList& sourceEcho,
                         ReadAction readSource)
      : console_(console), fileSystem_(fileSystem), sourceEcho_(sourceEcho), readSource_(std::move(readSource)) {}

  // A plain name, a wildcard pattern or a "+" search of a directory tree.
  void ExpandSourceArgument(std::string_view argument);
  // "@name": every word of the file is a source argument.
  void ReadSourceListFile(std::string_view fileName);

 private:
  void expandPattern(const std::string& directory, const std::string& pattern, bool recursive,
                     std::string_view argument);

  Console& console_;
  platform::FileSystem& fileSystem_;
  NameList& sourceEcho_;
  ReadAction readSource_;
};

}  // namespace kav
