/*
 * Cuts and tidies DOS path text, and resolves DOS paths to host paths. hostPath drops the drive
 * and walks the folders through matchComponent, which looks each name up in a cached listing of
 * its folder. Two tables live as long as the process: listings by host folder, and host folders by
 * upper-cased DOS folder. Code that creates or removes entries has to call forgetDirectory, or
 * later lookups answer from the old listing.
 */
#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {


std::string upperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upperAscii(c);
  return result;
}

std::string lowerAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = lowerAscii(c);
  return result;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

std::string foldSlashes(std::string_view path) {
  std::string result;
  result.reserve(path.size());
  for (char c : path) {
    if (c == '\\') c = '/';
    // The size test lets a second slash through only at the very start: "///A//B" gives "//A/B".
    if (c == '/' && result.size() > 1 && result.back() == '/') continue;
    result += c;
  }
  return result;
}

DosPathParts splitDosPath(std::string_view path) {
  DosPathParts parts;
  // The drive goes first, so "C:NAME" gives drive "C:", an empty directory and file "NAME".
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  size_t slash = path.find_last_of('/');
  if (slash != std::string_view::npos) {
    parts.directory = std::string(path.substr(0, slash + 1));
    path.remove_prefix(slash + 1);
  }
  parts.file = std::string(path);
  return parts;
}

std::pair<std::string, std::string> splitExtension(std::string_view file) {
  // The dot stays with the extension, so the two parts joined give the name back: "A.B.C" is "A.B"
  // and ".C".
  size_t dot = file.find_last_of('.');
  if (dot == std::string_view::npos) return {std::string(file), std::string()};
  return {std::string(file.substr(0, dot)), std::string(file.substr(dot))};
}

std::pair<std::string, std::string> splitDirectory(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  if (slash == std::string_view::npos) {
    if (path.size() >= 2 && path[1] == ':') return {std::string(path.substr(0, 2)), std::string(path.substr(2))};
    return {std::string(), std::string(path)};
  }
  return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

// The views point into the caller's text, which has to outlive them.
std::vector<std::string_view> pathFolders(std::string_view path) {
  std::vector<std::string_view> kept;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." with no folder left to drop is ignored: "/../A" gives {"A"}.
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  return kept;
}

std::string normalFolders(std::string_view path) {
  std::string result = "/";
  for (std::string_view part : pathFolders(path)) {
    result += part;
    result += '/';
  }
  return result;
}

std::string parentHostFolder(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  // A slash at position 0 means an entry of the root, where the cut would leave an empty string.
  if (slash == 0 || slash == std::string::npos) return "/";
  return hostPath.substr(0, slash);
}

namespace {

std::string hostWorkingDirectory() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means only that the buffer is too short, so it is doubled and asked again; after
    // another failure the root stands in.
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// The entries of a host directory by their upper-case names, each name standing for the first
// entry in byte order that folds to it. Large programs resolve thousands of files in few
// folders, so each folder is listed once.
struct Listing {
  std::unordered_map<std::string, std::string> byUpperCase;
  std::unordered_set<std::string> names;  // every entry as spelt
};

std::unordered_map<std::string, Listing>& directoryCache() {
  static std::unordered_map<std::string, Listing> cache;
  return cache;
}

const Listing* cachedEntries(const std::string& hostDirectory) {
  auto& cache = directoryCache();
  auto found = cache.find(hostDirectory);
  return found == cache.end() ? nullptr : &found->second;
}

const Listing& directoryEntries(const std::string& hostDirectory) {
  // A folder that could not be opened is kept too, as an empty listing, until forgetDirectory
  // drops it.
  if (const Listing* cached = cachedEntries(hostDirectory)) return *cached;
  auto& cache = directoryCache();
  std::vector<std::string> names;
  if (DIR* dir = opendir(hostDirectory.c_str())) {
    while (dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
  }
  // Sorted because emplace below keeps the first entry for a key: of "ABC" and "abc", "ABC" comes
  // first and answers for "ABC".
  std::sort(names.begin(), names.end());
  Listing listing;
  for (std::string& name : names) {
    listing.names.insert(name);
    listing.byUpperCase.emplace(upperAscii(name), std::move(name));
  }
  // The reference stays valid while other folders are added, since the map's elements do not move;
  // forgetDirectory on this folder ends it.
  return cache.emplace(hostDirectory, std::move(listing)).first->second;
}

std::string joinHost(const std::string& directory, const std::string& name) {
  // The root already ends in a slash: "/" and "A" give "/A", "/A" and "B" give "/A/B".
  if (directory.empty() || directory.back() != '/') return directory + "/" + name;
  return directory + name;
}

std::string matchComponent(const std::string& directory, const std::string& component) {
  std::string exact = joinHost(directory, component);
  // The folder is listed once: every name in it answers from the listing, without a look at
  // the disk, the name as given first, then an entry of another spelling (the files the run
  // creates drop their folder's listing). A folder that cannot be listed takes the name as
  // given.
  const Listing& listed = directoryEntries(directory);
  if (listed.names.count(component) != 0) return exact;
  auto found = listed.byUpperCase.find(upperAscii(component));
  return found != listed.byUpperCase.end() ? joinHost(directory, found->second) : exact;
}

}  // namespace

std::string currentDosDirectory() {
  std::string result = "C:";
  for (char c : hostWorkingDirectory()) result += (c == '/') ? '\\' : upperAscii(c);
  return result;
}

namespace {

// Host folders of absolute DOS folder paths already resolved: pass 2 and the numbering
// reopen every file by its full path.
std::unordered_map<std::string, std::string>& resolvedFolders() {
  static std::unordered_map<std::string, std::string> folders;
  return folders;
}

// Walks the components of a path from a host folder; "." and ".." as on the host.
std::string resolveComponents(std::string current, std::string_view path) {
  size_t start = 0;
  // After the last component start is one past the end, which stops the loop; a trailing slash
  // only adds an empty component, which is skipped.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string component(path.substr(start, end - start));
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      current = parentHostFolder(current);
      continue;
    }
    current = matchComponent(current, component);
  }
  return current;
}

}  // namespace

std::optional<std::string> hostPath(std::string_view dosPath) {
  std::string path(dosPath);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.size() >= 2 && path[1] == ':') {
    if (upperAscii(path[0]) != 'C') return std::nullopt;
    // Without its drive, "C:NAME" is a relative path and resolves from the working directory
    // below.
    path.erase(0, 2);
  }
  if (path.empty() || path[0] != '/') return resolveComponents(hostWorkingDirectory(), path);

  // Only the folder part is remembered: "/SRC/LIB/A.C" splits into "/SRC/LIB/" and "A.C", and the
  // last name is matched anew on each call.
  const size_t slash = path.find_last_of('/');
  const std::string folder = path.substr(0, slash + 1);
  const std::string last = path.substr(slash + 1);
  // Paths with dot components take the full walk and stay out of the table. The test for "/." also
  // catches folders such as "/.cfg/", which merely resolve the slower way.
  if (folder.find("/.") != std::string::npos || last.empty() || last == "." || last == "..")
    return resolveComponents("/", path);
  auto& folders = resolvedFolders();
  const std::string key = upperAscii(folder);
  auto found = folders.find(key);
  if (found == folders.end()) {
    std::string host = resolveComponents("/", folder);
    struct stat info;
    // Only a folder that exists is remembered: a name that matched nothing is kept as given, and
    // storing it would pin that guess for later calls.
    if (stat(host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return resolveComponents("/", path);
    found = folders.emplace(key, std::move(host)).first;
  }
  return matchComponent(found->second, last);
}

// The key has to be spelt as the resolver spells it, with no trailing slash except for the root;
// any other spelling drops nothing. The next lookup in the folder lists it again.
void forgetDirectory(const std::string& hostDirectory) { directoryCache().erase(hostDirectory); }

}  // namespace platform
