// The closing of the output files: a write that fails only when a file is closed is still a
// full disk, never a run reported as done.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "analyser/driver/run.h"
#include "platform/file_system.h"
#include "tests/support/scripted_keyboard.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// Runs the analyser in a child process whose files may not grow beyond a size, and returns
// its exit status.
int runWithFileSizeLimit(const fs::path& folder, std::vector<std::string> arguments, rlim_t limit) {
  pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead of ending the process
    rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
    platform::ScriptedKeyboard keys("");
    _exit(RunAnalyser(std::move(arguments), keys, platform::hostFileSystem()));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Closing, OutputFileCutOffAtItsLastFlushIsADiskFullStop) {
  char pattern[] = "/tmp/kav-closing-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  std::ofstream(folder / "main.lsp") << "(defun f ())\n";
  // Many files make a long file information block, which goes out only when KAV.LST is closed.
  for (int i = 0; i < 60; ++i) std::ofstream(folder / ("file" + std::to_string(i) + ".lsp")) << "; nothing\n";

  const rlim_t limit = 4000;
  EXPECT_EQ(runWithFileSizeLimit(folder, {"-W0", "*.lsp"}, 1 << 20), 0);
  const auto fullSize = fs::file_size(folder / "KAV.LST");
  ASSERT_GT(fullSize, limit);
  fs::remove(folder / "KAV.LST");
  EXPECT_EQ(runWithFileSizeLimit(folder, {"-W0", "*.lsp"}, limit), 1);
  EXPECT_EQ(fs::file_size(folder / "KAV.LST"), limit);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace kav
