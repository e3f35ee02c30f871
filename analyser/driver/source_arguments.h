#pragma once
// Pass 1's source arguments: plain names, wildcard patterns, "+" searches of directory trees and
// "@" list files, each file found handed to the source reader.

#include <functional>
#include <string>
#include <string_view>

#include "analyser/core/console.h"
#include "analyser/core/name_list.h"
#include "platform/file_system.h"

namespace kav {

// How a file came to be read: named by itself, or found by a pattern or a "+" search.
enum class SourceNaming { Named, Found };

class SourceArgumentExpander {
 public:
  // The status of a file named as it stands, which the expander takes; none for one found.
  using ReadAction =
      std::function<void(const std::string& path, SourceNaming naming, const platform::FileStatus* status)>;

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
