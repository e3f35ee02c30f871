// Times each analysis pass over the source files of a folder, in MB/s.
//   scan_bench <folder> [pattern] [-option...]
// The pattern is a source argument, "*.lsp" by default ("+*.lisp" searches subfolders too); the
// options are read as on the command line (-XSCHEME, -XMODERN).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "analyser/driver/option_reader.h"
#include "analyser/driver/run.h"
#include "analyser/driver/source_arguments.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: scan_bench <folder> [pattern] [-option...]\n");
    return 2;
  }
  std::filesystem::current_path(argv[1]);
  std::string pattern = "*.lsp";
  std::vector<std::string> options;
  for (int i = 2; i < argc; ++i) {
    if (argv[i][0] == '-')
      options.emplace_back(argv[i] + 1);
    else
      pattern = argv[i];
  }
  const bool subfolders = pattern[0] == '+';
  const std::string extension = pattern.substr(pattern.rfind('.'));
  std::uintmax_t bytes = 0;
  auto count = [&](const std::filesystem::directory_entry& entry) {
    if (entry.is_regular_file() && entry.path().extension() == extension) bytes += entry.file_size();
  };
  if (subfolders)
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) count(entry);
  else
    for (const auto& entry : std::filesystem::directory_iterator(".")) count(entry);

  // The progress lines and warnings would only measure the terminal.
  std::freopen("/dev/null", "w", stderr);
  std::FILE* screen = fdopen(dup(fileno(stdout)), "w");
  std::freopen("/dev/null", "w", stdout);
  kav::Run run(platform::consoleKeyboard(), platform::hostFileSystem());
  kav::OptionReader reader(run.options, run.console, run.fileSystem, {});
  for (const std::string& option : options) reader.ReadOptionString(option);
  kav::SourceArgumentExpander expander(run.console, run.fileSystem, run.options.sourceEcho,
                                       [&run](const std::string& path, kav::SourceNaming) { run.reader.scanSourceFile(path); });
  auto seconds = [](auto start) { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  auto start = std::chrono::steady_clock::now();
  expander.ExpandSourceArgument(pattern);
  double first = seconds(start);
  start = std::chrono::steady_clock::now();
  run.reader.passTwo();
  double second = seconds(start);
  double megabytes = static_cast<double>(bytes) / 1e6;
  std::fprintf(screen, "%.1f MB: pass 1 %.0f ms (%.0f MB/s), pass 2 %.0f ms (%.0f MB/s), %zu items\n", megabytes,
               first * 1000, megabytes / first, second * 1000, megabytes / second, run.items.itemCount());
  return 0;
}
