#pragma once
// The exporter: reads the analysis database that the analyser writes with -G and writes it in
// one of the formats of today's tools, to standard output.

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kavx {

enum ExitCode : int { kExported = 0, kBadDatabase = 1, kBadCommandLine = 2, kNotWritten = 3 };

struct ExportResult {
  int exitCode = kExported;
  std::string output;    // for standard output
  std::string messages;  // for standard error: warnings, or the error that ended the run
};

// One whole run over the command-line arguments (without the program name), with the files
// of the machine behind the file system.
ExportResult exportDatabase(const std::vector<std::string>& arguments, platform::FileSystem& fileSystem);

// The same on this machine, writing the output and the messages to the descriptors; returns
// the exit code.
int RunExporter(const std::vector<std::string>& arguments, int outputDescriptor = 1, int messageDescriptor = 2);

}  // namespace kavx
