#pragma once
// Files that a report creates for itself (text lists, TAGS, call graph files), beside the
// output file and the pages that the run driver opens.

#include <string_view>

#include "analyser/core/console.h"
#include "platform/streams.h"

namespace kav {

// Creates the file (closed with Console::CloseReportFile); when that fails, prints the failure
// message (a format taking the name and the system's text, which ends with a line end) through
// ScreenPrint and gives false.
bool openReportFile(Console& console, platform::OutputFile& file, const char* name, platform::StreamMode mode,
                    const char* failureFormat);

}  // namespace kav
