#pragma once
// Files that a report creates for itself (text lists, TAGS, call graph files), beside the
// output file and the pages that the run driver opens.

#include <string_view>

#include "analyser/core/console.h"
#include "platform/streams.h"

namespace kav {

// Creates the file; when that fails, prints the failure message (a format taking the name and
// the system's text, which ends with a line end) through ScreenPrint and gives false.
bool openReportFile(Console& console, platform::OutputFile& file, const char* name, platform::StreamMode mode,
                    const char* failureFormat);
// Closes the file; a failure of its last buffered writes is the disk-full stop.
void closeReportFile(Console& console, platform::OutputFile& file);

}  // namespace kav
