#pragma once
// Directory search and file status, behind an interface so that the source-list rules can be
// tested without a disk.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FileStatus {
  bool isDirectory = false;
  bool isOrdinaryFile = false;  // neither a directory nor a device, pipe or socket
  std::uint64_t size = 0;
  std::int64_t modified = 0;    // seconds since 1970-01-01 00:00:00 UTC
  // Where the status is the host's: the file's device and inode (see FileIdentity).
  bool identified = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

enum class EntryKind { OrdinaryFiles, Directories };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // "C:\DIR\SUB" as MS-DOS reports the current directory.
  virtual std::string currentDirectory() = 0;
  // Names of the entries of one kind in the pattern's directory that match its last component,
  // in byte order. Names starting with "." are hidden and never listed.
  virtual std::vector<std::string> search(std::string_view pattern, EntryKind kind) = 0;
  virtual std::optional<FileStatus> status(std::string_view path) = 0;
};

// What a DOS path names on this machine, to tell whether two paths are one file: an existing
// file by its device and inode, a file still to be created by its resolved host path.
struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string hostPath;

  bool sameFileAs(const FileIdentity& other) const;
};
// None for a path that names no host file (a drive other than C:).
std::optional<FileIdentity> fileIdentity(std::string_view dosPath);

// The file system of this machine.
FileSystem& hostFileSystem();

// "*" matches any run of characters and "?" any one character, without regard to ASCII case;
// as on MS-DOS, a pattern ending in ".*" also matches names without an extension.
bool matchesWildcard(std::string_view pattern, std::string_view name);

// The size of a file as the 32-bit figure the reports and the database keep; 0 when the file
// cannot be examined.
std::uint32_t fileSize(FileSystem& fileSystem, std::string_view path);

}  // namespace platform
