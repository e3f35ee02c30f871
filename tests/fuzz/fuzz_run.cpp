// Whole runs of the analyser over arbitrary sources: the first two bytes choose the options,
// the rest is the text of two source files (split at the first form feed).

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "analyser/driver/run.h"
#include "tests/support/scripted_keyboard.h"

namespace {

const char* const kOptions[] = {"-XSCHEME", "-XLAMBDA", "-defmacro", "-charwarn", "-R",  "-a",  "-f", "-l1",
                                "-noundef", "-u",       "-cs",       "-Zs",       "-z",  "-na", "-C", "-y",
                                "-m+",      "-d3",      "-W1",       "-F",        "-l",  "-Cs", "-c", "-Z",
                                "-HTML",    "-RTF",     "-e;",       "-TAGS",     "-RATIONAL",   "-G",  "-XMODERN"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/kav-fuzz-run-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t choice = data[0] | (static_cast<std::uint32_t>(data[1]) << 8) |
                               (size > 2 ? static_cast<std::uint32_t>(data[2]) << 16 : 0u);
  std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  std::size_t split = text.find('\f');
  std::ofstream("a.lsp", std::ios::binary) << text.substr(0, split);
  std::ofstream("b.lsp", std::ios::binary) << (split == std::string::npos ? std::string() : text.substr(split + 1));

  std::vector<std::string> arguments;
  constexpr std::size_t kCount = sizeof kOptions / sizeof kOptions[0];
  for (std::size_t i = 0; i < kCount && i < 24; ++i)
    if (choice & (1u << i)) arguments.push_back(kOptions[i]);
  // The third byte adds the outputs for other programs one by one.
  if (size > 2)
    for (std::size_t i = 24; i < kCount; ++i)
      if (data[2] & (1u << (i - 24))) arguments.push_back(kOptions[i]);
  arguments.push_back("a.lsp");
  arguments.push_back("b.lsp");
  platform::ScriptedKeyboard keys("");
  kav::RunAnalyser(arguments, keys, platform::hostFileSystem());
  return 0;
}
