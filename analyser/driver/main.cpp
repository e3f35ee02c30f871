#include <string>
#include <vector>

#include "analyser/driver/run.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return kav::RunAnalyser(std::move(arguments), platform::consoleKeyboard(), platform::hostFileSystem());
}
