/*
 * Prepares heap growth, stack and standard streams before the analyser starts, then passes it the
 * arguments without the program name and returns its status as the exit code.
 */
#include <string>
#include <vector>

#include "analyser/driver/run.h"
#include "platform/descriptors.h"
#include "platform/memory.h"

int main(int argc, char** argv) {
  platform::growHeapOnLargePages(kav::kHeapGrowth);
  platform::reserveStack(kav::kStackDepth);
  platform::openClosedStandardDescriptors();
  platform::bufferStandardOutput();
  platform::bufferStandardError();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return kav::RunAnalyser(std::move(arguments), platform::consoleKeyboard(), platform::hostFileSystem(),
                          kav::RunMemory::LeaveToSystem);
}
