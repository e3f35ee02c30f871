#pragma once

namespace platform {

// Opens /dev/null on each of standard input, output and error that the process was started
// without, before anything else is opened: otherwise the first file opened would take that
// number, and a question would read a command file as its answer, or progress lines would land
// inside a report.
void openClosedStandardDescriptors();

}  // namespace platform
