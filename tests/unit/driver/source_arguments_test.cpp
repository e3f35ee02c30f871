// Pass 1's source arguments: plain names, patterns and "+" searches of directory trees.

#include <gtest/gtest.h>

#include "analyser/driver/source_arguments.h"
#include "tests/support/test_run.h"

namespace kav {
namespace {

using testing::TestRun;

// Runs the source argument expander over a fake file system and records the paths it hands to its
// callback. The constructor lays out a small tree below C:/WORK plus one file in the root;
// expand() then returns the paths of one argument and leaves the printed text in messages.
class Expansion : public ::testing::Test {
 protected:
  Expansion() {
    fs().addFile("C:/WORK/M1.LSP");
    fs().addFile("C:/WORK/MAIN.LSP");
    fs().addFile("C:/WORK/NOTES.TXT");
    fs().addFile("C:/WORK/SRC/M2.LSP");
    fs().addFile("C:/WORK/SRC/DEEP/M3.LSP");
    fs().addFile("C:/WORK/ZSUB/M4.LSP");
    fs().addFile("C:/M0.LSP");
    fs().addDirectory("C:/WORK/EMPTY");
  }
  platform::FakeFileSystem& fs() { return test.fileSystem; }
  std::vector<std::string> expand(const std::string& argument) {
    // The expander lives for the whole test, so paths of an earlier call would otherwise be
    // returned again.
    read.clear();
    ::testing::internal::CaptureStdout();
    expander.ExpandSourceArgument(argument);
    // Replaced on every call: a check of messages speaks for the last expand() only.
    messages = ::testing::internal::GetCapturedStdout();
    return read;
  }

  // Must stay above expander, which is initialised from its console, file system and options.
  TestRun test;
  std::vector<std::string> read;
  std::string messages;
  SourceArgumentExpander expander{test.run.console, test.fileSystem, test.run.options.sourceEcho,
                                  [this](const std::string& path, SourceNaming, const platform::FileStatus*) { read.push_back(path); }};
};

TEST_F(Expansion, PlainNamesGoToTheReaderUnlessDirectories) {
  EXPECT_EQ(expand("nofile.lsp"), std::vector<std::string>{"nofile.lsp"});
  EXPECT_TRUE(expand("src").empty());
  EXPECT_TRUE(expand(".").empty());
  EXPECT_TRUE(expand("src/..").empty());
  EXPECT_EQ(messages, "");
}

TEST_F(Expansion, PatternsSearchTheirDirectory) {
  // "?" stands for one character, so MAIN.LSP does not match.
  EXPECT_EQ(expand("m?.lsp"), std::vector<std::string>{"M1.LSP"});
  // The directory keeps the spelling typed, with "/" for the backslash, while the name comes as
  // the file system has it.
  EXPECT_EQ(expand("src\\*.lsp"), std::vector<std::string>{"src/M2.LSP"});
  EXPECT_EQ(expand("C:M?.LSP"), std::vector<std::string>{"C:/M0.LSP"});  // the root, not the current directory
  EXPECT_TRUE(expand("src/?/x.lsp").empty());                            // wildcard in the directory
  EXPECT_EQ(messages, "");
  EXPECT_TRUE(expand("nofile?.lsp").empty());
  EXPECT_EQ(messages, "no matching files found for 'NOFILE?.LSP'\n");
}

TEST_F(Expansion, PlusSearchesDepthFirstFilesBeforeSubdirectories) {
  // SRC is finished, DEEP included, before ZSUB begins. C:/M0.LSP lies above the start and is not
  // found.
  EXPECT_EQ(expand("+m*.lsp"),
            (std::vector<std::string>{"M1.LSP", "MAIN.LSP", "SRC/M2.LSP", "SRC/DEEP/M3.LSP", "ZSUB/M4.LSP"}));
  EXPECT_EQ(expand("+main.lsp"), std::vector<std::string>{"MAIN.LSP"});
  // Unlike a plain pattern, a "+" search without a match prints nothing.
  EXPECT_TRUE(expand("+nothing*.x").empty());
  EXPECT_EQ(messages, "");
}

}  // namespace
}  // namespace kav
