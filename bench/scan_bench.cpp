// Times each analysis pass over the source files of a folder, in MB/s.
//   scan_bench <folder> [pattern] [-option...] [--workers=N]
// The pattern is a source argument, "*.lsp" by default ("+*.lisp" searches subfolders too); the
// options are read as on the command line (-XSCHEME, -XMODERN). The passes run on one thread
// unless --workers gives the number of scan workers beside it ("machine": as a run has them).

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "analyser/analysis/scan_workers.h"
#include "analyser/driver/option_reader.h"
#include "analyser/driver/run.h"
#include "analyser/driver/source_arguments.h"
#include "platform/memory.h"

int main(int argc, char** argv) {
  // The heap of a run.
  platform::growHeapOnLargePages(kav::kHeapGrowth);
  if (argc < 2) {
    std::fprintf(stderr, "usage: scan_bench <folder> [pattern] [-option...]\n");
    return 2;
  }
  std::filesystem::current_path(argv[1]);
  std::string pattern = "*.lsp";
  std::vector<std::string> options;
  unsigned workers = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--workers=machine")
      workers = kav::ScanWorkers::forThisMachine();
    else if (std::string_view(argv[i]).starts_with("--workers="))
      workers = static_cast<unsigned>(std::stoul(argv[i] + 10));
    else if (argv[i][0] == '-')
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
  run.reader.scanOnWorkers(workers);
  kav::SourceArgumentExpander expander(run.console, run.fileSystem, run.options.sourceEcho,
                                       [&run](const std::string& path, kav::SourceNaming, const platform::FileStatus*) {
                                         run.reader.scanSourceFile(path);
                                       });
  auto seconds = [](auto start) { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  auto start = std::chrono::steady_clock::now();
  expander.ExpandSourceArgument(pattern);
  run.reader.finishScans();
  double first = seconds(start);
  start = std::chrono::steady_clock::now();
  run.reader.passTwo();
  double second = seconds(start);
  double megabytes = static_cast<double>(bytes) / 1e6;
  std::fprintf(screen, "%.1f MB: pass 1 %.0f ms (%.0f MB/s), pass 2 %.0f ms (%.0f MB/s), %zu items, %u workers\n",
               megabytes, first * 1000, megabytes / first, second * 1000, megabytes / second, run.items.itemCount(),
               workers);
  return 0;
}
