// Which functions and files the text lists and the TAGS file take, whatever the analysis that
// made them: the placeholder name, unnumbered items, the user-defined place, items without a
// definition, files known only from their definitions.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analyser/reports/report_run.h"
#include "analyser/reports/tags_file.h"
#include "analyser/reports/text_lists.h"
#include "tests/support/host_folder.h"
#include "tests/support/report_rig.h"

namespace kav {
namespace {

using Names = std::vector<std::string>;

// The first field of every line after the header lines.
Names firstFields(const std::string& text, char separator, std::size_t headerLines) {
  Names names;
  std::istringstream lines(text);
  std::string line;
  for (std::size_t n = 0; std::getline(lines, line); ++n)
    if (n >= headerLines) names.push_back(line.substr(0, line.find(separator)));
  return names;
}

class Selection : public ::testing::Test {
 protected:
  Selection() {
    // Numbered as the call tree would number them.
    number(define("f", kDefinedStatus, test.run.at("a.lsp", 3)), 1);
    number(define("", kDefinedStatus, test.run.at("a.lsp", 5)), 2);  // the placeholder name
    ItemRecord& atUserPlace = define("at-user-place", kDefinedStatus, test.run.userDefined());
    test.run.items.placeAtUserDefinedPlace(atUserPlace);
    number(atUserPlace, 3);
    number(define("called-only", kCalledStatus, test.run.at("a.lsp", 7)), 4);
    define("unnumbered", kDefinedStatus | kMacroStatus, test.run.at("b.lsp", 1));
  }
  ItemRecord& define(const std::string& name, std::uint16_t status, SourceSite site) {
    return test.run.items.declareItem(name, status, site);
  }
  void number(ItemRecord& item, std::uint16_t number) { item.definition->crossReference = number; }
  void write(void (*writer)(ReportState&)) {
    ReportContext context = test.run.reportContext();
    ReportState state(context);
    buildItemArray(state);
    ::testing::internal::CaptureStderr();
    writer(state);
    ::testing::internal::GetCapturedStderr();
  }

  testing::HostFolder folder;
  testing::ReportRig test;
};

TEST_F(Selection, ItemListTakesNumberedNamesOrWithDashAEveryNameButThePlaceholder) {
  for (bool all : {false, true}) {
    test.run.options.a = all;
    write(writeFormattedTextFiles);
    Names expected = {"at-user-place", "called-only", "f"};
    if (all) expected.push_back("unnumbered");
    EXPECT_EQ(firstFields(folder.read(kItemListFile), '\t', 1), expected) << "with -a: " << all;
  }
}

TEST_F(Selection, TagsTakeDefinitionsInSourcesButNotThePlaceholder) {
  write(writeTagsFile);
  EXPECT_EQ(folder.read("TAGS"), "f\tc:/work/a.lsp\t3\nunnumbered\tc:/work/b.lsp\t1\n");
}

TEST_F(Selection, FileListTakesFilesThatWereReadOrHoldDefinitions) {
  SourceFileRecord& readEmpty = test.run.sources.FindOrAddSourceFile("empty.lsp");
  readEmpty.marks |= kReadMark;
  SourceFileRecord& redefinedOnly = test.run.sources.FindOrAddSourceFile("again.lsp");
  redefinedOnly.redefinitionCount = 1;
  test.run.sources.FindOrAddSourceFile("a.lsp").functionCount = 2;
  test.run.sources.FindOrAddSourceFile("b.lsp");  // neither read nor holding a definition
  test.run.sources.NumberSourceFiles(test.run.console);
  write(writeFormattedTextFiles);
  EXPECT_EQ(firstFields(folder.read(kFileListFile), '\t', 1),
            (Names{"C:/WORK/A.LSP", "C:/WORK/AGAIN.LSP", "C:/WORK/EMPTY.LSP"}));
}

}  // namespace
}  // namespace kav
