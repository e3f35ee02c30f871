#pragma once
#include <string>
#include <string_view>

namespace platform {

// Runs a command line through the command interpreter and waits for its end; returns its status.
int runCommandLine(const std::string& commandLine);

// Whether a text matches a pattern of the shell's wildcards: "*", "?", "[...]" and "\" before
// a character that stands for itself. Case counts; "/" is a character like any other.
bool matchesShellPattern(const std::string& pattern, const std::string& text);

}  // namespace platform
