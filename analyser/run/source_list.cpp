/*
 * Keeps one record per source file and turns source arguments into paths to read. A list file is
 * split into words, each word is expanded like a single argument, and the resulting paths go to
 * the read action given to the expander. The registry finds records by normalized path, so
 * different spellings of one path meet in the same record. Numbering belongs after the last file
 * has been added, because it sorts the records and a later one would stand unsorted at the end.
 */
#include "analyser/run/source_list.h"

#include <algorithm>

#include "database/file_time_stamp.h"
#include "platform/dos_path.h"
#include "platform/streams.h"

namespace kav {

namespace {

constexpr std::size_t kListWordLimit = 259;
constexpr std::size_t kMaximumNumberedFiles = 16384;

// Backslashes become "/", runs of "/" one "/" except at the very start.
std::string withForwardSlashes(std::string_view path) {
  std::string result;
  result.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i] == '\\' ? '/' : path[i];
    // The size test lets a second "/" through at the start, so "\\srv\\\dir" becomes "//srv/dir".
    if (c == '/' && !result.empty() && result.back() == '/' && result.size() > 1) continue;
    result += c;
  }
  return result;
}

struct PathParts {
  std::string drive, directory, file;
};

// Expects "/" separators. "C:/SRC/A.C" gives "C:", "/SRC/" and "A.C"; drive, directory and file
// joined again give the path unchanged.
PathParts splitPath(const std::string& path) {
  PathParts parts;
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    parts.drive = std::string(rest.substr(0, 2));
    rest.remove_prefix(2);
  }
  size_t slash = rest.find_last_of('/');
  if (slash != std::string_view::npos) {
    parts.directory = std::string(rest.substr(0, slash + 1));
    rest.remove_prefix(slash + 1);
  }
  parts.file = std::string(rest);
  return parts;
}

// "/" and every folder with a "/" after it, "." and ".." resolved.
std::string cleanDirectory(std::string_view directory) {
  std::string result = "/";
  for (std::string_view part : platform::pathFolders(directory)) {
    result += part;
    result += '/';
  }
  return result;
}

bool hasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// The line feed marks where the directory ends and the name begins; upper case makes the search
// ignore case.
std::string registryKey(const std::string& directory, const std::string& name) {
  return platform::upperAscii(directory) + '\n' + platform::upperAscii(name);
}

}  // namespace

// With the current directory "C:\WORK", the path "sub\a.c" gets the directory "C:/WORK/SUB/" and
// the name "A.C".
NormalizedPath NormalizeSourcePath(std::string_view path, std::string_view currentDirectory) {
  PathParts parts = splitPath(withForwardSlashes(path));
  PathParts current = splitPath(withForwardSlashes(currentDirectory));
  std::string currentDirectoryPart = current.directory + current.file;  // "/WORK" without its drive
  if (parts.drive.empty()) parts.drive = current.drive;
  if (parts.directory.empty())
    parts.directory = currentDirectoryPart + "/";
  else if (parts.directory[0] != '/')
    parts.directory = currentDirectoryPart + "/" + parts.directory;
  NormalizedPath result;
  result.directory = platform::upperAscii(parts.drive + cleanDirectory(parts.directory));
  result.name = platform::upperAscii(parts.file);
  return result;
}

SourceFileRecord& SourceRegistry::FindOrAddSourceFile(std::string_view path) {
  // The user-defined place is kept outside byPath_, so it needs this test of its own to stay a
  // single record.
  if (path.empty() && userDefinedPlace_ != nullptr) return *userDefinedPlace_;
  NormalizedPath normalized = NormalizeSourcePath(path, fileSystem_.currentDirectory());
  if (!path.empty()) {
    auto found = byPath_.find(registryKey(normalized.directory, normalized.name));
    if (found != byPath_.end()) return *found->second;
  }
  // A deque does not move its elements when it grows at the end, so the pointers in order_ and
  // byPath_ and the references handed out stay valid.
  SourceFileRecord& record = storage_.emplace_back();
  record.directory = std::move(normalized.directory);
  record.name = std::move(normalized.name);
  order_.push_back(&record);
  // The key is built from the record, since the strings of normalized have been moved away.
  if (path.empty())
    userDefinedPlace_ = &record;
  else
    byPath_.emplace(registryKey(record.directory, record.name), &record);
  return record;
}

bool SourceRegistry::anyRead() const {
  return std::any_of(order_.begin(), order_.end(), [](const SourceFileRecord* r) { return r->has(kReadMark); });
}

void SourceRegistry::NumberSourceFiles(Console& console) {
  for (SourceFileRecord* record : order_) {
    if (record->name.empty()) continue;
    std::string path = record->directory + record->name;
    record->timeStamp = FileTimeStamp(fileSystem_, path);
    // A size that is already set is kept; just a zero is looked up.
    if (record->size == 0) record->size = FileSize(fileSystem_, path);
  }
  // At most 16382 records can be numbered. Time stamps and sizes are set by now, but order,
  // numbers and marks stay untouched on this return.
  if (order_.size() + 1 >= kMaximumNumberedFiles) {
    console.ScreenPrint("fatal error: file information output impossible, too many items\n");
    return;
  }
  // Sorting by name first makes files of equal name neighbours, which the comparison with the next
  // record below depends on.
  std::sort(order_.begin(), order_.end(), [](const SourceFileRecord* a, const SourceFileRecord* b) {
    if (a->name != b->name) return a->name < b->name;
    return a->directory < b->directory;
  });
  for (size_t i = 0; i < order_.size(); ++i) {
    SourceFileRecord& record = *order_[i];
    record.number = static_cast<std::uint16_t>(i + 1);
    // Marks both neighbours, so A.C in C:/X/ and A.C in C:/Y/ can be told apart by directory. In a
    // longer run of equal names each pair passes the mark on.
    if (i + 1 < order_.size() && !record.name.empty() && record.name == order_[i + 1]->name) {
      record.marks |= kShowDirectoryMark;
      order_[i + 1]->marks |= kShowDirectoryMark;
    }
    if (record.isUserDefinedPlace()) record.marks |= kShowDirectoryMark;
  }
}

void SourceRegistry::clear() {
  byPath_.clear();
  order_.clear();
  storage_.clear();
  // Without this the next empty path would return a record that storage_ has destroyed.
  userDefinedPlace_ = nullptr;
}

void SourceArgumentExpander::ExpandSourceArgument(std::string_view argument) {
  if (argument.empty()) return;
  if (!hasWildcard(argument) && argument[0] != '+') {
    std::string file = splitPath(withForwardSlashes(argument)).file;
    if (file == "." || file == "..") return;
    auto status = fileSystem_.status(argument);
    // Directories are passed over silently, but a name without any status still goes to the read
    // action.
    if (status && status->isDirectory) return;
    readSource_(std::string(argument));
    return;
  }
  bool recursive = argument[0] == '+';
  std::string_view text = recursive ? argument.substr(1) : argument;
  std::string slashed(text);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  PathParts parts = splitPath(slashed);
  if (!parts.drive.empty() && (parts.directory.empty() || parts.directory[0] != '/'))
    parts.directory = "/" + parts.directory;
  // Wildcards are expanded in the file name alone.
  if (hasWildcard(parts.drive) || hasWildcard(parts.directory)) return;
  expandPattern(parts.drive + parts.directory, parts.file, recursive, text);
}

// The directory must be empty or end with "/", as names are appended to it directly. Files of a
// directory are read before its subdirectories are entered.
void SourceArgumentExpander::expandPattern(const std::string& directory, const std::string& pattern,
                                           bool recursive, std::string_view argument) {
  std::vector<std::string> files = fileSystem_.search(directory + pattern, platform::EntryKind::OrdinaryFiles);
  for (const std::string& name : files) readSource_(directory + name);
  // A tree search that finds nothing gives no message, since a single folder without matches is
  // normal there.
  if (files.empty() && !recursive)
    console_.ScreenPrint("no matching files found for '%s'\n", platform::upperAscii(argument).c_str());
  if (!recursive) return;
  for (const std::string& subdirectory : fileSystem_.search(directory + "*.*", platform::EntryKind::Directories))
    expandPattern(directory + subdirectory + "/", pattern, true, argument);
}

void SourceArgumentExpander::ReadSourceListFile(std::string_view fileName) {
  if (fileName.empty()) {
    console_.ScreenPrint("error option '@': no listfile specified\n");
    return;
  }
  platform::InputFile file;
  if (!file.open(fileName, platform::StreamMode::Text)) {
    console_.ScreenPrint("error option '@': can't open listfile %s\n", platform::upperAscii(fileName).c_str());
    console_.ScreenPrint("%s", file.errorText().c_str());
    return;
  }
  // The words are collected first, so the list file is closed before any source is read.
  NameList words;
  std::string word;
  bool tooLong = false;
  auto endWord = [&] {
    if (tooLong) {
      console_.ScreenPrint("error option '@': name longer than %u characters skipped in listfile %s\n",
                           static_cast<unsigned>(kListWordLimit), platform::upperAscii(fileName).c_str());
    } else {
      // A word is cut at its first nul; one that starts with a nul becomes empty and is dropped.
      size_t nul = word.find('\0');
      if (nul != std::string::npos) word.erase(nul);
      // The cast matters where char is signed: there the byte 0xFF would compare as -1.
      if (!word.empty() && static_cast<unsigned char>(word[0]) != 0xFF) {
        words.add(word);
        sourceEcho_.add(word);
      }
    }
    word.clear();
    tooLong = false;
  };
  for (int c = file.get(); c != platform::InputFile::EndOfFile; c = file.get()) {
    bool separator = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    if (separator) {
      if (!word.empty() || tooLong) endWord();
    } else if (word.size() < kListWordLimit) {
      word += static_cast<char>(c);
    } else {
      // A word of 259 characters is accepted; the 260th makes endWord report and skip the whole
      // word instead of using a cut name.
      tooLong = true;
    }
  }
  // Ends the last word when no separator follows it in the file.
  if (!word.empty() || tooLong) endWord();
  file.close();
  for (const std::string& entry : words.entries()) ExpandSourceArgument(entry);
}

}  // namespace kav
