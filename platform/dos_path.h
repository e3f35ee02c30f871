#pragma once
// MS-DOS paths: their parts and normal form, and their resolution on the host, where drive C:
// is the host root and names match without regard to case.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// ASCII-only case folding, as the DOS file system does it.
// Inline: sorts and name comparisons call these for every character.
inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
std::string upperAscii(std::string_view text);
std::string lowerAscii(std::string_view text);
bool equalIgnoringCase(std::string_view a, std::string_view b);

// Every "\" becomes "/"; runs of "/" become one "/", except a doubled "/" at the very start.
std::string foldSlashes(std::string_view path);

// "C:/DIR/SUB/NAME.EXT" as drive "C:", directory "/DIR/SUB/" (up to and including the last
// "/"), file "NAME.EXT"; a missing part is empty. Expects "/" separators (see foldSlashes).
struct DosPathParts {
  std::string drive, directory, file;
};
DosPathParts splitDosPath(std::string_view path);
// "NAME.EXT" as "NAME" and ".EXT" (the extension starts at the last "."); no "." gives no extension.
std::pair<std::string, std::string> splitExtension(std::string_view file);
// Splits "dir/sub/name" into "dir/sub/" and "name" (either "/" or "\" separates); "C:NAME"
// keeps its drive in the directory part.
std::pair<std::string, std::string> splitDirectory(std::string_view path);

// The folders of a "/"-separated path without "." components, each folder name dropped together
// with the ".." after it, doubled "/" as one: "/A/./B/../C" gives {"A", "C"}.
std::vector<std::string_view> pathFolders(std::string_view path);
// The same folders as one directory with a leading and a trailing "/": "/A/./B/../C" gives "/A/C/".
std::string normalFolders(std::string_view path);
// The folder that holds a host file or folder ("/" for the root and its entries).
std::string parentHostFolder(const std::string& hostPath);

// The current directory in the form MS-DOS reports it: "C:" and the host working directory
// in upper case with backslashes ("/home/ann" is "C:\HOME\ANN").
std::string currentDosDirectory();

// The host path that a DOS path names, or nothing for a drive other than C:. Each component
// is an entry whose name matches exactly, else the first entry in byte order that matches
// without regard to ASCII case; a component that matches nothing is kept as given, so new
// files are created under the name the caller used.
std::optional<std::string> hostPath(std::string_view dosPath);

// Tells the resolver that entries of a host directory were created or removed.
void forgetDirectory(const std::string& hostDirectory);

}  // namespace platform
