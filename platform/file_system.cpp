/*
 * Implements the file system interface on the host's disk, along with wildcard matching and file
 * identity. DOS paths go through hostPath first, and a path it cannot place gives an empty search
 * or no status. search then reads the folder straight from the disk, not from the resolver's
 * cached listing, and filters by name before it asks for an entry's status.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/dos_path.h"

namespace platform {

namespace {

bool globMatch(std::string_view pattern, std::string_view name) {
  // Iterative matcher with one backtracking point per "*": linear enough for file names.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for nothing; its place and the name position are kept for a retry.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || upperAscii(pattern[p]) == upperAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last star takes one more character and matching resumes after it: for
      // "*B" and "AAB" it takes "A", then "AA", and "B" fits.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Without following links, a directory tree search cannot loop through a link to a parent.
std::optional<FileStatus> hostStatus(const std::string& hostFile, bool followLinks = true) {
  struct stat info;
  // lstat describes a link itself, so with followLinks off a link to a directory is not reported
  // as a directory.
  if ((followLinks ? stat(hostFile.c_str(), &info) : lstat(hostFile.c_str(), &info)) != 0) return std::nullopt;
  FileStatus status;
  status.isDirectory = S_ISDIR(info.st_mode);
  status.isOrdinaryFile = S_ISREG(info.st_mode);
  status.size = static_cast<std::uint64_t>(info.st_size);
  status.modified = static_cast<std::int64_t>(info.st_mtime);
  status.identified = true;
  status.device = static_cast<std::uint64_t>(info.st_dev);
  status.inode = static_cast<std::uint64_t>(info.st_ino);
  return status;
}

class HostFileSystem : public FileSystem {
 public:
  std::string currentDirectory() override { return currentDosDirectory(); }

  std::vector<std::string> search(std::string_view pattern, EntryKind kind) override {
    auto [directory, namePattern] = splitDirectory(pattern);
    std::vector<std::string> names;
    // A pattern without a directory searches the working directory, which "." resolves to.
    auto hostDirectory = hostPath(directory.empty() ? std::string(".") : directory);
    if (!hostDirectory) return names;
    DIR* dir = opendir(hostDirectory->c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name.empty() || name[0] == '.' || !matchesWildcard(namePattern, name)) continue;
      // Links are followed for files only: a link to a file is listed as that file, a link to a
      // directory not at all.
      auto status = hostStatus(*hostDirectory + "/" + name, kind == EntryKind::OrdinaryFiles);
      // The entry may have vanished since it was read, or be a link whose target is gone.
      if (!status) continue;
      bool wanted = kind == EntryKind::Directories ? status->isDirectory : status->isOrdinaryFile;
      if (wanted) names.push_back(std::move(name));
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::optional<FileStatus> status(std::string_view path) override {
    auto host = hostPath(path);
    if (!host) return std::nullopt;
    return hostStatus(*host);
  }
};

}  // namespace

bool FileIdentity::sameFileAs(const FileIdentity& other) const {
  // A file that exists is never the same as one that does not, even if their paths are equal.
  if (exists || other.exists) return exists && other.exists && device == other.device && inode == other.inode;
  // Neither exists yet: the names resolve to the same place, whatever their letter case.
  return equalIgnoringCase(hostPath, other.hostPath);
}

std::optional<FileIdentity> fileIdentity(std::string_view dosPath) {
  auto host = hostPath(dosPath);
  if (!host) return std::nullopt;
  FileIdentity identity;
  identity.hostPath = *host;
  struct stat info;
  // stat follows links, so a link and its target get one identity, as do two hard links. On
  // failure exists stays false and the resolved path serves instead.
  if (stat(host->c_str(), &info) == 0) {
    identity.exists = true;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
  }
  return identity;
}

FileSystem& hostFileSystem() {
  static HostFileSystem fileSystem;
  return fileSystem;
}

bool matchesWildcard(std::string_view pattern, std::string_view name) {
  if (globMatch(pattern, name)) return true;
  // For "READ*.*" and "README" the full pattern fails for want of a dot; cut to "READ*", it
  // matches.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return globMatch(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

std::uint32_t fileSize(FileSystem& fileSystem, std::string_view path) {
  auto status = fileSystem.status(path);
  return status ? static_cast<std::uint32_t>(status->size) : 0;
}

}  // namespace platform
