// The navigator over arbitrary options and patterns: each line of the input is an argument,
// the last line the keys typed at its questions. The database is the analysis of a small
// program, written once; output files of -o all go to one name, base names of -f stay in the
// run folder, and no command is run.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "analyser/driver/run.h"
#include "navigator/navigator.h"
#include "tests/support/scripted_keyboard.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/kav-fuzz-navigator-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) abort();
  std::ofstream("main.lsp") << "(defun main ()\n  (helper)\n  (helper)\n  (ext))\n(defun helper ()\n  (tool))\n";
  std::ofstream("util.lsp") << "(defun tool ())\n(defun helper ())\n(defun toolbox ()\n  (tool))\n";
  platform::ScriptedKeyboard keys("");
  if (kav::RunAnalyser({"-G", "-N", "-Eext", "-Dalias=tool", "main.lsp", "util.lsp"}, keys, platform::hostFileSystem()) != 0)
    abort();
  unsetenv("KAVNEDIT");
  unsetenv("KAVNBASE");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[i]);
  }
  std::string keys = lines.back();
  lines.pop_back();
  for (std::string& argument : lines) {
    if (argument.rfind("-o", 0) == 0) argument = "-oFUZZ.OUT";
    // Base names stay in the run folder: the path resolution keeps what it learnt of every
    // folder for the whole process, which here runs a million times.
    if (argument.rfind("-f", 0) == 0) std::erase_if(argument, [](char c) { return c == '/' || c == '\\' || c == ':'; });
  }
  platform::ScriptedKeyboard keyboard(keys);
  kavn::RunNavigator(lines, kavn::NavigatorServices{keyboard, platform::hostFileSystem(),
                                                    [](const std::string&) { return 0; }});
  return 0;
}
