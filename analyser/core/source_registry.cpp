/*
 * Reduces each spelling of a path to one upper-case directory and name, and keeps one record for
 * each such pair. A record is found through the path map or appended to the deque, the order list
 * and the map together. The deque never moves its elements when it grows, so the pointers in the
 * list and the map, and the references callers hold, last until clear(). Numbering later sorts
 * only the list of pointers.
 */
#include "analyser/core/source_registry.h"

#include <algorithm>

#include "dbf/file_time_stamp.h"
#include "platform/dos_path.h"

namespace kav {

namespace {

// The test adds one before comparing, so 16382 records are still numbered and 16383 are refused.
constexpr std::size_t kMaximumNumberedFiles = 16384;

// Directory and name are upper case already.
std::string registryKey(const std::string& directory, const std::string& name) { return directory + '\n' + name; }

}  // namespace

CurrentDirectory::CurrentDirectory(std::string_view dosDirectory) {
  // The last folder has no slash behind it and is split off as a file name, so both parts are
  // joined again: "/" and "WORK" give "/WORK".
  platform::DosPathParts parts = platform::splitDosPath(platform::foldSlashes(dosDirectory));
  drive = std::move(parts.drive);
  directory = parts.directory + parts.file;
}

NormalizedPath NormalizeSourcePath(std::string_view path, const CurrentDirectory& current) {
  platform::DosPathParts parts = platform::splitDosPath(platform::foldSlashes(path));
  if (parts.drive.empty()) parts.drive = current.drive;
  // With the current directory C:\WORK, "src\a.c" has the directory "src/", becomes "/WORK/src/"
  // and ends as "C:/WORK/SRC/" and "A.C".
  if (parts.directory.empty())
    parts.directory = current.directory + "/";
  else if (parts.directory[0] != '/')
    parts.directory = current.directory + "/" + parts.directory;
  NormalizedPath result;
  result.directory = platform::upperAscii(parts.drive + platform::normalFolders(parts.directory));
  result.name = platform::upperAscii(parts.file);
  return result;
}

NormalizedPath NormalizeSourcePath(std::string_view path, std::string_view currentDirectory) {
  return NormalizeSourcePath(path, CurrentDirectory(currentDirectory));
}

const CurrentDirectory& SourceRegistry::currentDirectory() {
  // A run never changes its current directory: it is asked once, not for every file.
  if (!currentDirectory_) currentDirectory_.emplace(fileSystem_.currentDirectory());
  return *currentDirectory_;
}

SourceFileRecord& SourceRegistry::FindOrAddSourceFile(std::string_view path) {
  if (path.empty() && userDefinedPlace_ != nullptr) return *userDefinedPlace_;
  NormalizedPath normalized = NormalizeSourcePath(path, currentDirectory());
  if (!path.empty()) {
    auto found = byPath_.find(registryKey(normalized.directory, normalized.name));
    if (found != byPath_.end()) return *found->second;
  }
  SourceFileRecord& record = storage_.emplace_back();
  record.directory = std::move(normalized.directory);
  record.name = std::move(normalized.name);
  order_.push_back(&record);
  // The empty path stays out of the map; its record is found through userDefinedPlace_ alone.
  if (path.empty())
    userDefinedPlace_ = &record;
  else
    byPath_.emplace(registryKey(record.directory, record.name), &record);
  return record;
}

void SourceRegistry::noteStatus(SourceFileRecord& record, const platform::FileStatus& status) {
  record.timeStamp = dbf::TimeStampOf(status.modified);
  record.timeStampNoted = true;
}

bool SourceRegistry::anyRead() const {
  return std::any_of(order_.begin(), order_.end(), [](const SourceFileRecord* r) { return r->has(kReadMark); });
}

void SourceRegistry::NumberSourceFiles(Console& console) {
  for (SourceFileRecord* record : order_) {
    if (record->name.empty()) continue;
    std::string path = record->directory + record->name;
    // A size of 0 counts as not yet known. Stamps and sizes are filled in before the limit is
    // tested, so they are there even when no numbers are given.
    if (!record->timeStampNoted) record->timeStamp = dbf::FileTimeStamp(fileSystem_, path);
    if (record->size == 0) record->size = platform::fileSize(fileSystem_, path);
  }
  if (order_.size() + 1 >= kMaximumNumberedFiles) {
    console.ScreenPrint("fatal error: file information output impossible, too many items\n");
    return;
  }
  std::sort(order_.begin(), order_.end(), [](const SourceFileRecord* a, const SourceFileRecord* b) {
    if (a->name != b->name) return a->name < b->name;
    return a->directory < b->directory;
  });
  for (size_t i = 0; i < order_.size(); ++i) {
    SourceFileRecord& record = *order_[i];
    record.number = static_cast<std::uint16_t>(i + 1);
    // The sort has put equal names side by side, so comparing neighbours finds them all: of three
    // files named A.C, the first pair marks two and the second pair the third.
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
  userDefinedPlace_ = nullptr;
  currentDirectory_.reset();
}

}  // namespace kav
