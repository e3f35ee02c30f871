/*
 * Decides whether a requested output file name may be used: true accepts it, false tells the
 * caller to take the default file. The user is asked only when an ordinary file exists whose name
 * is not the default one.
 */
#include "analyser/run/output_file_check.h"

#include "platform/dos_path.h"

namespace kav {

namespace {

// Keys are read until Y or N; a closed input answers N.
char readYesOrNo(platform::Keyboard& keyboard) {
  for (;;) {
    int key = keyboard.readKey();
    if (key == platform::Keyboard::EndOfInput) return 'N';
    char answer = platform::upperAscii(static_cast<char>(key));
    if (answer == 'Y' || answer == 'N') return answer;
  }
}

}  // namespace

bool CheckOutputFileName(Console& console, platform::FileSystem& fileSystem, std::string_view name,
                         std::string_view defaultName) {
  std::string upperName = platform::upperAscii(name);
  auto status = fileSystem.status(upperName);
  if (!status) return true;
  // The directory is left out of the comparison, so the default name is accepted without a
  // question in any directory.
  if (platform::equalIgnoringCase(platform::splitDirectory(upperName).second, defaultName)) return true;
  if (!status->isOrdinaryFile) {
    console.ProgressPrint("output file %s is a directory name, using default output file\n", upperName.c_str());
    return false;
  }
  console.ProgressPrint("output file %s exists - overwrite? [Y/N] ", upperName.c_str());
  // Keys typed before the question appeared must not answer it.
  console.keyboard().discardPending();
  char answer = readYesOrNo(console.keyboard());
  console.ProgressPrint("%c", answer);
  if (answer == 'N') console.ProgressPrint("\nusing default output file %s", std::string(defaultName).c_str());
  console.ProgressPrint("\n\n");
  return answer == 'Y';
}

}  // namespace kav
