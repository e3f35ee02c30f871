#include <string>
#include <vector>

#include "analyser/driver/run.h"
#include "platform/descriptors.h"
#include "platform/memory.h"

namespace {

// The tables of a program of megabytes fit in it.
constexpr std::size_t kHeapGrowth = std::size_t{16} << 20;

}  // namespace

int main(int argc, char** argv) {
  platform::growHeapOnLargePages(kHeapGrowth);
  platform::openClosedStandardDescriptors();
  platform::bufferStandardOutput();
  platform::bufferStandardError();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return kav::RunAnalyser(std::move(arguments), platform::consoleKeyboard(), platform::hostFileSystem(),
                          kav::RunMemory::LeaveToSystem);
}
