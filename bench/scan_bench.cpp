// Times each analysis pass over the LISP files of a folder, in MB/s.
//   scan_bench <folder>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "analyser/driver/run.h"
#include "analyser/driver/source_arguments.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scan_bench <folder>\n");
    return 2;
  }
  std::filesystem::current_path(argv[1]);
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    if (entry.path().extension() == ".lsp") bytes += entry.file_size();

  // The progress lines would only measure the terminal.
  std::freopen("/dev/null", "w", stderr);
  kav::Run run(platform::consoleKeyboard(), platform::hostFileSystem());
  kav::SourceArgumentExpander expander(run.console, run.fileSystem, run.options.sourceEcho,
                                       [&run](const std::string& path, kav::SourceNaming) { run.reader.scanSourceFile(path); });
  auto seconds = [](auto start) { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  auto start = std::chrono::steady_clock::now();
  expander.ExpandSourceArgument("*.lsp");
  double first = seconds(start);
  start = std::chrono::steady_clock::now();
  run.reader.passTwo();
  double second = seconds(start);
  double megabytes = static_cast<double>(bytes) / 1e6;
  std::printf("%.1f MB: pass 1 %.0f ms (%.0f MB/s), pass 2 %.0f ms (%.0f MB/s), %zu items\n", megabytes, first * 1000,
              megabytes / first, second * 1000, megabytes / second, run.items.itemCount());
  return 0;
}
