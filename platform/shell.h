#pragma once
#include <string>

namespace platform {

// Runs a command line through the command interpreter and waits for its end; returns its status.
int runCommandLine(const std::string& commandLine);

}  // namespace platform
