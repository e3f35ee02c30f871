#pragma once
// MS-DOS paths on the host: drive C: is the host root, names match without regard to case.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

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

// The folders of a "/"-separated path without "." components, each folder name dropped together
// with the ".." after it, doubled "/" as one: "/A/./B/../C" gives {"A", "C"}.
std::vector<std::string_view> pathFolders(std::string_view path);

// ASCII-only case folding, as the DOS file system does it.
char upperAscii(char c);
std::string upperAscii(std::string_view text);
bool equalIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
