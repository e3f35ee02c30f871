/*
 * Collects chosen lines in a single pass, moving through the sorted line numbers as it reads
 * characters.
 */
#include "exporter/source_lines.h"

#include <algorithm>

#include "platform/streams.h"

namespace kavx {

std::map<std::int32_t, std::string> readSourceLines(const std::string& path, std::vector<std::int32_t> wanted) {
  std::map<std::int32_t, std::string> lines;
  std::sort(wanted.begin(), wanted.end());
  // A repeated number would block the walk: its second copy could never equal a later line.
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  platform::InputFile file;
  if (wanted.empty() || !file.open(path, platform::StreamMode::Text, 1 << 16)) return lines;
  // Numbers below 1 are skipped for the same reason.
  auto next = std::lower_bound(wanted.begin(), wanted.end(), 1);
  std::int32_t line = 1;
  std::string text;
  for (int c = file.get(); next != wanted.end(); c = file.get()) {
    // The end of the file also completes a line, so a last line without a line feed counts.
    if (c == platform::InputFile::EndOfFile || c == '\n') {
      if (line == *next) {
        lines.emplace(line, text);
        ++next;
      }
      if (c == platform::InputFile::EndOfFile) break;
      text.clear();
      ++line;
    } else if (line == *next) {
      text += static_cast<char>(c);
    }
  }
  return lines;
}

}  // namespace kavx
