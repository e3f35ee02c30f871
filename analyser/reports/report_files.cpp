#include "analyser/reports/report_files.h"

namespace kav {

bool openReportFile(Console& console, platform::OutputFile& file, const char* name, platform::StreamMode mode,
                    const char* failureFormat) {
  // One attempt to create the file for writing decides: a file that could still be opened for
  // writing would have been opened here, so there is nothing left to delete after a failure.
  if (file.open(name, mode)) return true;
  console.ScreenPrint(failureFormat, name, file.errorText().c_str());
  return false;
}

}  // namespace kav
