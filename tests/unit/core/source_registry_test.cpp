// The source file registry: path normalization and numbering.

#include <gtest/gtest.h>

#include "analyser/core/source_registry.h"
#include "tests/support/rigs.h"

namespace kav {
namespace {

using testing::CoreRig;

// The current directory is a parameter, so the cases do not depend on where the test runs. Results
// are upper case with forward slashes, and the directory ends in a slash.
TEST(NormalizeSourcePath, EveryRuleAgainstAGivenCurrentDirectory) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"main.lsp", "C:/WORK/", "MAIN.LSP"},                     // no drive, no directory
      {"src\\util.lsp", "C:/WORK/SRC/", "UTIL.LSP"},            // relative directory, backslash
      {"C:/lib/x.lsp", "C:/LIB/", "X.LSP"},                     // absolute
      {"c:x.lsp", "C:/WORK/", "X.LSP"},                         // drive without directory
      {"C:src/x.lsp", "C:/WORK/SRC/", "X.LSP"},                 // drive and relative directory
      {"./a.lsp", "C:/WORK/", "A.LSP"},                         // leading "./"
      {"src/./a.lsp", "C:/WORK/SRC/", "A.LSP"},                 // "/./"
      {"src/../lib/x.lsp", "C:/WORK/LIB/", "X.LSP"},            // directory name with its "../"
      {"/SRC/../LIB/X.LSP", "C:/LIB/", "X.LSP"},                // absolute without drive, real directory
      {"../x.lsp", "C:/", "X.LSP"},                             // up from the current directory
      {"src//deep///x.lsp", "C:/WORK/SRC/DEEP/", "X.LSP"},      // doubled slashes
      {"a/b/../../c.lsp", "C:/WORK/", "C.LSP"},                 // two levels up
      {"D:\\tools\\t.lsp", "D:/TOOLS/", "T.LSP"},               // another drive keeps its letter
      {"name.with.dots.lsp", "C:/WORK/", "NAME.WITH.DOTS.LSP"}, // extension at the last dot
  };
  for (const Case& c : cases) {
    // The directory is given with a backslash and without a closing separator, so both have to be
    // put right. For "../x.lsp", C:/WORK/ loses its last level and leaves C:/.
    NormalizedPath result = NormalizeSourcePath(c.path, "C:\\WORK");
    EXPECT_EQ(result.directory, c.directory) << c.path;
    EXPECT_EQ(result.name, c.name) << c.path;
  }
  // The root already ends in a separator, and no second one may be added.
  EXPECT_EQ(NormalizeSourcePath("x.lsp", "C:\\").directory, "C:/");
}

// Records are compared by address, because other tables point at them and one file must not have
// two. "main.lsp" is a different file from "src/main.lsp": the names match but the directories do
// not, which makes two records.
TEST(SourceRegistry, SameFileIsOneRecordWhateverTheSpelling) {
  CoreRig test;
  SourceRegistry& registry = test.run.sources;
  SourceFileRecord& first = registry.FindOrAddSourceFile("src/main.lsp");
  EXPECT_EQ(&registry.FindOrAddSourceFile("C:\\WORK\\SRC\\MAIN.LSP"), &first);
  EXPECT_EQ(&registry.FindOrAddSourceFile("lib/../src/Main.lsp"), &first);
  EXPECT_NE(&registry.FindOrAddSourceFile("main.lsp"), &first);
  EXPECT_EQ(registry.records().size(), 2u);
}

TEST(SourceRegistry, EmptyPathIsTheOneUserDefinedPlace) {
  CoreRig test;
  SourceRegistry& registry = test.run.sources;
  SourceFileRecord& place = registry.FindOrAddSourceFile("");
  // The caller gives the place its directory text after the record exists. The empty path must
  // still find the record afterwards, so the lookup cannot depend on that directory being empty.
  place.directory = kUserDefinedPlace;
  EXPECT_EQ(&registry.FindOrAddSourceFile(""), &place);
  EXPECT_EQ(registry.records().size(), 1u);
  EXPECT_TRUE(place.name.empty());
}

TEST(SourceRegistry, NumberingSortsByNameThenDirectoryAndMarksNamesakes) {
  CoreRig test;
  test.fileSystem.addFile("C:/WORK/B/UTIL.LSP", 10, 825638400 + 7 * 86400);
  test.fileSystem.addFile("C:/WORK/A/UTIL.LSP", 20, 0);
  test.fileSystem.addFile("C:/WORK/MAIN.LSP", 30, 0);
  SourceRegistry& registry = test.run.sources;
  SourceFileRecord& main = registry.FindOrAddSourceFile("main.lsp");
  SourceFileRecord& utilB = registry.FindOrAddSourceFile("b/util.lsp");
  SourceFileRecord& utilA = registry.FindOrAddSourceFile("a/util.lsp");
  SourceFileRecord& place = registry.FindOrAddSourceFile("");
  place.directory = kUserDefinedPlace;
  utilA.size = 99;  // a size already known is kept
  // Numbering sorts the records in place, counts from 1, and fills in sizes and time stamps from
  // the file system.
  registry.NumberSourceFiles(test.run.console);

  // The empty name sorts first and MAIN.LSP comes before UTIL.LSP. Between the two UTIL.LSP
  // records the directory decides, so A comes before B although B was added first.
  std::vector<SourceFileRecord*> expected = {&place, &main, &utilA, &utilB};
  EXPECT_EQ(registry.records(), expected);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i]->number, i + 1);
  EXPECT_TRUE(utilA.has(kShowDirectoryMark));
  EXPECT_TRUE(utilB.has(kShowDirectoryMark));
  // The user-defined place is marked although no other record shares its empty name.
  EXPECT_TRUE(place.has(kShowDirectoryMark));
  EXPECT_FALSE(main.has(kShowDirectoryMark));
  EXPECT_EQ(utilA.size, 99u);
  EXPECT_EQ(utilB.size, 10u);
  EXPECT_NE(utilB.timeStamp, 0u);
  // The place stands for no file on disk, so it gets no time stamp.
  EXPECT_EQ(place.timeStamp, 0u);
}

// 16382 records are the most that can be numbered, and one more leaves them unnumbered.
TEST(SourceRegistry, TooManyFilesGetNoNumbers) {
  for (std::size_t count : {16382u, 16383u}) {
    CoreRig test;
    // The loop adds one file fewer than the count, because the user-defined place added after it
    // is a record too and counts towards the limit.
    for (std::size_t i = 0; i + 1 < count; ++i) {
      std::string name = std::to_string(i);
      name += ".lsp";
      test.run.sources.FindOrAddSourceFile(name);
    }
    test.run.sources.FindOrAddSourceFile("");
    ::testing::internal::CaptureStdout();
    test.run.sources.NumberSourceFiles(test.run.console);
    std::string out = ::testing::internal::GetCapturedStdout();
    // Numbers start at 1, so 0 at the front of the list means that no numbering took place.
    bool numbered = test.run.sources.records().front()->number != 0;
    if (count == 16382) {
      EXPECT_TRUE(numbered);
      EXPECT_EQ(out, "");
    } else {
      EXPECT_FALSE(numbered);
      // Despite the words "fatal error", the call returns normally and the run can go on without
      // numbers.
      EXPECT_EQ(out, "fatal error: file information output impossible, too many items\n");
    }
  }
}

}  // namespace
}  // namespace kav
