/*
 * Builds DOS path texts and the base name for tables by string work alone, without looking at the
 * disk.
 */
#include "dbf/file_locations.h"

#include "dbf/database_tables.h"

namespace dbf {

std::string directoryText(std::string_view drive, std::string_view path) {
  if (path == kUserDefinedPath) return std::string(path);
  std::string text(drive);
  text += ':';
  text += path;
  return text;
}

std::string directoryText(const DbfTable& files) { return directoryText(fieldText(files, "DRIVE"), fieldText(files, "PATH")); }

std::string dosLocation(std::string_view path) {
  std::string result;
  result.reserve(path.size());
  for (char c : path) {
    // Converting before the run test lets mixed separators collapse too: "a/\b" becomes "a\b".
    if (c == '/') c = '\\';
    if (c == '\\' && !result.empty() && result.back() == '\\') continue;
    result += c;
  }
  return result;
}

std::string databaseBaseName(std::string_view given) {
  std::string base(given);
  // An empty base stays empty, so tableFileName falls back to the default name.
  if (!base.empty() && (base.back() == '\\' || base.back() == '/')) base += "ZOR";
  return base;
}

}  // namespace dbf
