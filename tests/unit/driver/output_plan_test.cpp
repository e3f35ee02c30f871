// The files a run will write: two names of one file are found, whatever their spelling.

#include <gtest/gtest.h>

#include <fstream>

#include "analyser/driver/output_plan.h"
#include "tests/support/temp_folder.h"

namespace kav {
namespace {

using OutputPlanInFolder = testing::TempFolder;

// Builds an OutputPlan from run options inside a temporary folder and asks it two things:
// firstClash() for a pair of outputs that would write one file, and outputAt() for the output that
// a given path belongs to. Files are created on disk before the plan is made, so names can also be
// compared with files that exist. The results are told apart by their kind text.
TEST_F(OutputPlanInFolder, NamesOfOneFileClashWhateverTheirSpelling) {
  std::ofstream(root_ / "KAV.LOG") << "log\r\n";  // the log is open while the options are read
  struct Case {
    const char* what;
    // The lambdas capture nothing, so they convert to a plain function pointer and can change only
    // the options passed in.
    void (*set)(RunOptions&);
    bool logOpen;
    // The pair comes in the plan's own order, not that of the command line: "-RTFX.RTF -oX.HPJ"
    // still gives the output file first.
    const char* first;
    const char* second;
  } cases[] = {
      {"-okav.log -L", [](RunOptions& o) { o.outputFileName = "KAV.LOG"; }, true, "output file", "log file"},
      {"-o./KAV.HTM -HTML", [](RunOptions& o) { o.outputFileName = "./KAV.HTM", o.HTML = true; }, false,
       "output file", "HTML-output file"},
      {"-okavxref.htm -HTML", [](RunOptions& o) { o.outputFileName = "KAVXREF.HTM", o.HTML = true; }, false,
       "output file", "HTML-output file"},
      {"-HTML -RTFKAVNAMES.HTM", [](RunOptions& o) { o.HTML = o.RTF = true, o.rtfFileName = "KAVNAMES.HTM"; }, false,
       "HTML-output file", "RTF-output file"},
      {"-L -RTFKAV.LOG", [](RunOptions& o) { o.RTF = true, o.rtfFileName = "KAV.LOG"; }, true, "RTF-output file",
       "log file"},
      {"-oC:OUT.TXT -RTFOUT.TXT",
       [](RunOptions& o) { o.outputFileName = "C:OUT.TXT", o.RTF = true, o.rtfFileName = "OUT.TXT"; }, false,
       "output file", "RTF-output file"},
      {"-TAGSKAV.PTL -RATIONAL", [](RunOptions& o) { o.TAGS = o.RATIONAL = true, o.tagsFileName = "KAV.PTL"; }, false,
       "TAGS file", "Rational Rose file"},
      {"-G -eKAVITEMS.TXT as -okavitems.txt", [](RunOptions& o) { o.outputFileName = "KAVITEMS.TXT", o.e = true; },
       false, "output file", "text output file"},
      {"-RTFX.RTF -oX.HPJ", [](RunOptions& o) { o.RTF = true, o.rtfFileName = "C:\\DOC\\X.RTF", o.outputFileName = "X.HPJ"; },
       false, "output file", "help project file"},
      {"-GSUB/ -oSUB/ZORFS.DBF", [](RunOptions& o) { o.G = true, o.databaseWriteBase = "SUB/ZOR", o.outputFileName = "sub/zorfs.dbf"; },
       false, "output file", "database file"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    c.set(options);
    OutputPlan plan(options, c.logOpen);
    auto clash = plan.firstClash();
    // Stops the test here, since the next lines dereference the optional.
    ASSERT_TRUE(clash.has_value()) << c.what;
    EXPECT_STREQ(clash->first->kind, c.first) << c.what;
    EXPECT_STREQ(clash->second->kind, c.second) << c.what;
  }
  // The counter-check: with six outputs switched on, the log open and the default names kept,
  // nothing may clash.
  RunOptions everything;
  everything.HTML = everything.RTF = everything.e = everything.TAGS = everything.RATIONAL = everything.G = true;
  EXPECT_FALSE(OutputPlan(everything, true).firstClash().has_value());
}

TEST_F(OutputPlanInFolder, ASourceIsAnOutputOnlyWhenItIsThatVeryFile) {
  std::ofstream(root_ / "KAV.LST") << "(defun f ())\r\n";
  std::ofstream(root_ / "MAIN.LSP") << "(defun f ())\r\n";
  RunOptions options;
  OutputPlan plan(options, false);
  // With untouched options KAV.LST is the output file, found by its lower-case name too. MAIN.LSP
  // also exists, so existence alone must not make a match.
  ASSERT_NE(plan.outputAt("kav.lst"), nullptr);
  EXPECT_STREQ(plan.outputAt(dos("KAV.LST"))->kind, "output file");
  EXPECT_EQ(plan.outputAt("main.lsp"), nullptr);
  EXPECT_EQ(plan.outputAt("missing.lsp"), nullptr);
}

}  // namespace
}  // namespace kav
