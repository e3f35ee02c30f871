#pragma once
// Lines of a source file, read as the analyser read them: a CR before a line feed is no part
// of the line, and a 0x1A byte ends the file.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kavx {

// The text of each wanted line (counted from 1) that the file has; none when it cannot be read.
std::map<std::int32_t, std::string> readSourceLines(const std::string& path, std::vector<std::int32_t> wanted);

}  // namespace kavx
