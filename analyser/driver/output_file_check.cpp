/*
 * Decides whether an output name may be used, settling the cases that need no answer first and
 * asking at the keyboard only before an existing ordinary file would be replaced.
 */
#include "analyser/driver/output_file_check.h"

#include "platform/dos_path.h"
#include "platform/question.h"

namespace kav {

bool CheckOutputFileName(Console& console, platform::FileSystem& fileSystem, std::string_view name,
                         std::string_view defaultName) {
  std::string upperName = platform::upperAscii(name);
  auto status = fileSystem.status(upperName);
  if (!status) return true;
  // Only the last part of the path is compared, ignoring case, so the default name is accepted in
  // other directories too and its old contents are replaced without a question.
  if (platform::equalIgnoringCase(platform::splitDirectory(upperName).second, defaultName)) return true;
  if (!status->isOrdinaryFile) {
    console.ProgressPrint("output file %s is a directory name, using default output file\n", upperName.c_str());
    return false;
  }
  console.ProgressPrint("output file %s exists - overwrite? [Y/N] ", upperName.c_str());
  // A closed input never agrees to replace a file.
  char answer = platform::askChoice(console.keyboard(), "YN", 'N', platform::Discard::Once);
  console.ProgressPrint("%c", answer);
  if (answer == 'N') console.ProgressPrint("\nusing default output file %s", std::string(defaultName).c_str());
  console.ProgressPrint("\n\n");
  return answer == 'Y';
}

}  // namespace kav
