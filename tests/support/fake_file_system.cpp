/*
 * Answers searches and status queries from one map of entries keyed by a normalised path. Paths
 * added and paths asked for go through the same key(), so case and slash direction make no
 * difference, while each entry keeps its name as given for the search results. Adding an entry
 * also fills in its missing parent folders, and search finds a folder's children by comparing
 * parent keys.
 */
#include "tests/support/fake_file_system.h"

#include <algorithm>
#include <vector>

#include "platform/dos_path.h"

namespace platform {

FakeFileSystem::FakeFileSystem(std::string currentDirectory) : currentDirectory_(std::move(currentDirectory)) {}

std::string FakeFileSystem::key(std::string_view path) const {
  DosPathParts parts = splitDosPath(foldSlashes(upperAscii(path)));
  std::string text = parts.directory + parts.file;
  // A relative path goes under the current directory without its first two characters, the drive:
  // with C:\WORK, main.lsp becomes /WORK/MAIN.LSP.
  if (text.empty() || text[0] != '/') text = foldSlashes(upperAscii(currentDirectory_.substr(2))) + "/" + text;
  std::string folders = normalFolders(text);
  return folders.size() == 1 ? folders : folders.substr(0, folders.size() - 1);
}

void FakeFileSystem::ensureParents(const std::string& entryKey) {
  size_t slash = entryKey.find_last_of('/');
  if (slash == 0 || slash == std::string::npos) return;
  std::string parent = entryKey.substr(0, slash);
  if (entries_.count(parent) == 0) {
    FileStatus status;
    status.isDirectory = true;
    // The only name at hand is the upper-case key, so search gives a folder made here in upper
    // case.
    entries_[parent] = Entry{parent.substr(parent.find_last_of('/') + 1), status};
  }
  ensureParents(parent);
}

void FakeFileSystem::addDirectory(std::string_view path) {
  std::string k = key(path);
  if (k == "/") return;
  FileStatus status;
  status.isDirectory = true;
  entries_[k] = Entry{splitDirectory(path).second, status};
  ensureParents(k);
}

void FakeFileSystem::addFile(std::string_view path, std::uint64_t size, std::int64_t modified) {
  std::string k = key(path);
  FileStatus status;
  status.isOrdinaryFile = true;
  status.size = size;
  status.modified = modified;
  entries_[k] = Entry{splitDirectory(path).second, status};
  ensureParents(k);
}

std::vector<std::string> FakeFileSystem::search(std::string_view pattern, EntryKind kind) {
  auto [directory, namePattern] = splitDirectory(pattern);
  std::string parent = key(directory.empty() ? std::string_view(".") : std::string_view(directory));
  std::vector<std::string> names;
  for (const auto& [path, entry] : entries_) {
    size_t slash = path.find_last_of('/');
    std::string entryParent = slash == 0 ? "/" : path.substr(0, slash);
    if (path == "/" || entryParent != parent) continue;
    if (entry.name.empty() || entry.name[0] == '.' || !matchesWildcard(namePattern, entry.name)) continue;
    bool wanted = kind == EntryKind::Directories ? entry.status.isDirectory : entry.status.isOrdinaryFile;
    if (wanted) names.push_back(entry.name);
  }
  // The map is in key order, which is upper case; this puts the names as given in byte order, B
  // before a.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<FileStatus> FakeFileSystem::status(std::string_view path) {
  auto found = entries_.find(key(path));
  if (found == entries_.end()) return std::nullopt;
  return found->second.status;
}

}  // namespace platform
