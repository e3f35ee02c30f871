// Reading options: letters joined or taking the rest, values, name lists, command files.

#include <gtest/gtest.h>

#include "analyser/core/fatal_stop.h"
#include "analyser/driver/option_reader.h"
#include "analyser/driver/output_file_check.h"
#include "tests/support/test_run.h"

namespace kav {
namespace {

using testing::TestRun;

// One option reader with a run of its own. The members are built in the order they stand, so test
// must come before the reader and the options reference made from it. The link callback captures
// this, so a Reader must not be copied or moved.
struct Reader {
  TestRun test;
  std::vector<std::pair<std::string, std::string>> links;
  OptionReader reader{test.run.options, test.run.console, test.fileSystem,
                      [this](const std::string& a, const std::string& b) { links.emplace_back(a, b); }};
  RunOptions& options = test.run.options;

  // Takes the list by value, because ReadArguments changes the list it is given. Calls add up: a
  // second read works on the options the first one left.
  void read(std::vector<std::string> arguments) { reader.ReadArguments(arguments); }
};

TEST(TrimBlanks, EndsAndInnerRuns) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  a  ", "a"}, {"a  b", "a b"}, {"ab   cd", "ab cd"}, {" x    y  ", "x y"}, {"\ta  b\t", "\ta b\t"}, {"   ", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    TrimBlanks(text);
    EXPECT_EQ(text, c.out) << "'" << c.in << "'";
  }
}

// An s directly after C or c sets the longer option as well, so -aCs gives a, C and Cs. In -Cafu
// the letter after C is no s, and Cs stays off.
TEST(OptionReader, JoinedLettersGoOnUntilALetterTakesTheRest) {
  Reader r;
  r.read({"-afu", "-Cafu"});
  EXPECT_TRUE(r.options.a && r.options.f && r.options.u);
  EXPECT_TRUE(r.options.C);
  EXPECT_FALSE(r.options.Cs);
  Reader s;
  s.read({"-aCs", "-cs", "-Z", "-na"});
  EXPECT_TRUE(s.options.a && s.options.C && s.options.Cs && s.options.c && s.options.cs && s.options.Z);
  EXPECT_FALSE(s.options.Zs);
  EXPECT_TRUE(s.options.n && s.options.na);
}

TEST(OptionReader, WholeArgumentWordsMatchExactly) {
  Reader r;
  r.read({"-cmdline", "-charwarn", "-time", "-touch", "-defmacro", "-XSCHEME", "-XLAMBDA", "-RATIONAL"});
  EXPECT_TRUE(r.options.cmdline && r.options.charwarn && r.options.time && r.options.touch);
  EXPECT_TRUE(r.options.defmacro && r.options.XSCHEME && r.options.XLAMBDA && r.options.RATIONAL);
  // The words are not read letter by letter as well: -cmdline must not set c, nor -RATIONAL set R.
  EXPECT_FALSE(r.options.c || r.options.C || r.options.R);

  Reader joined;
  ::testing::internal::CaptureStdout();
  // A word counts only as the whole argument and in its exact case. In -acmdline the a is read
  // first, then c takes the rest; -CMDLINE is C with a rest.
  joined.read({"-acmdline", "-CMDLINE", "-Xscheme"});
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(joined.options.cmdline);
  EXPECT_TRUE(joined.options.a && joined.options.c && joined.options.C);
  EXPECT_FALSE(joined.options.XSCHEME);
  // -Xscheme: the X is gone, then s, c, h... reading goes on: s prints its note, c takes the rest.
  EXPECT_EQ(out, "option -X is no longer available\noption -s is set by default\n");
}

TEST(OptionReader, ModernReaderIsAnXWordLikeSchemeAndLambda) {
  Reader r;
  r.read({"-XMODERN", "-XSCHEME", "-XLAMBDA"});
  EXPECT_TRUE(r.options.XMODERN && r.options.XSCHEME && r.options.XLAMBDA);
  // The echo holds the option text without its dash.
  EXPECT_TRUE(r.options.optionEcho.contains("XMODERN"));
  // The rest must match exactly: -Xmodern is the retired X, then m takes "odern" as start function.
  Reader lower;
  ::testing::internal::CaptureStdout();
  lower.read({"-Xmodern"});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "option -X is no longer available\n");
  EXPECT_FALSE(lower.options.XMODERN);
  EXPECT_EQ(lower.options.startFunctionName, "odern");
}

// The level is kept within 1 to 999. Reading stops at the first character that is no digit, so
// -d12x gives 12, and -dx, with no digits, gives 999. The 20 digits of the last case exceed 64
// bits and must end at the upper bound rather than wrap around.
TEST(OptionReader, NestingLevelIsClamped) {
  struct Case {
    const char* option;
    unsigned level;
  } cases[] = {{"-d0", 1}, {"-d5000", 999}, {"-dx", 999}, {"-d12x", 12}, {"-d99999999999999999999", 999}};
  for (const Case& c : cases) {
    Reader r;
    r.read({c.option});
    EXPECT_EQ(r.options.maxNestingLevel, c.level) << c.option;
  }
}

// Level n sets the lowest n bits, 2^n - 1, so level 3 gives 7 and includes the levels below it.
// Characters after the digit are ignored, as in -W2x. A level that is missing or too high prints
// an error and leaves the mask 0, and the run goes on.
TEST(OptionReader, WarningLevels) {
  struct Case {
    const char* option;
    unsigned mask;
    const char* message;
  } cases[] = {
      {"-W0", 0, ""},
      {"-W1", 1, ""},
      {"-W2x", 3, ""},
      {"-W3", 7, ""},
      {"-W4", 15, ""},
      {"-W5", 0, "error option '-W': illegal warninglevel (level = 0...4)\n"},
      {"-W", 0, "error option '-W': no warninglevel specified (level = 0...4)\n"},
  };
  for (const Case& c : cases) {
    Reader r;
    ::testing::internal::CaptureStdout();
    r.read({c.option});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message) << c.option;
    EXPECT_EQ(r.options.warningMask, c.mask) << c.option;
  }
}

// -S wins whichever way round the options come: it clears m, a and f set earlier and keeps later
// ones from taking effect.
TEST(OptionReader, SearchNamesTurnOffStartFunctionAndShortForms) {
  Reader before;
  before.read({"-Sfoo", "-mbar", "-a", "-f"});
  EXPECT_TRUE(before.options.S);
  EXPECT_FALSE(before.options.m || before.options.a || before.options.f);
  EXPECT_TRUE(before.options.searchNames.contains("foo"));
  Reader after;
  after.read({"-mbar", "-f", "-a", "-Sfoo"});
  EXPECT_FALSE(after.options.m || after.options.a || after.options.f);
  // Only the switch m is cleared; the name it brought stays stored. Code that uses the name has to
  // look at m first.
  EXPECT_EQ(after.options.startFunctionName, "bar");
}

// -R wins over -noundef in either order. Alone, -noundef is matched as a whole word, so it does
// not set n.
TEST(OptionReader, NoundefAndReverseTree) {
  Reader r1;
  r1.read({"-R", "-noundef"});
  EXPECT_TRUE(r1.options.R);
  EXPECT_FALSE(r1.options.noundef);
  Reader r2;
  r2.read({"-noundef", "-R"});
  EXPECT_FALSE(r2.options.noundef);
  Reader r3;
  r3.read({"-noundef"});
  EXPECT_TRUE(r3.options.noundef);
  EXPECT_FALSE(r3.options.n);
}

TEST(OptionReader, FileNamesAreUpperCase) {
  Reader r;
  // The value follows its option without a space. A bare -TAGS after -TAGSx keeps the name X, and
  // a folder given to -G gets ZOR as its file name.
  r.read({"-RTFout.rtf", "-TAGSx", "-TAGS", "-Gc:\\db\\", "-gmine", "-Tfoo"});
  EXPECT_EQ(r.options.rtfFileName, "OUT.RTF");
  EXPECT_EQ(r.options.tagsFileName, "X");
  EXPECT_EQ(r.options.databaseWriteBase, "C:\\DB\\ZOR");
  EXPECT_EQ(r.options.databaseReadBase, "MINE");
  // Unlike the bare -TAGS above, a bare -RTF or -G puts the default name in place of the one read
  // before. Neither -RTF form counts as the option R.
  r.read({"-RTF", "-G"});
  EXPECT_EQ(r.options.rtfFileName, "KAV.RTF");
  EXPECT_EQ(r.options.databaseWriteBase, "ZOR");
  EXPECT_FALSE(r.options.R);
}

// Anything that starts with HTML is accepted, so the trailing X does no harm. Another word with H,
// such as -Help, prints the syntax and ends the run by an exception.
TEST(OptionReader, HtmlComparesFourLettersAndOtherwiseAsksForHelp) {
  Reader r;
  r.read({"-HTMLX"});
  EXPECT_TRUE(r.options.HTML);
  Reader help;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(help.read({"-Help"}), FatalStop);
  std::string out = ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // help text begins and not the rest of it.
  EXPECT_EQ(out.rfind("Syntax: KAV [options [$cmdfile]] <[+]file> <@filelist>\n", 0), 0u);
}

TEST(OptionReader, IllegalLetterStopsTheRun) {
  Reader r;
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(r.read({"-a,-u"}), FatalStop);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "illegal option ',' (use option -? for help)\n");
  // Letters before the illegal one have already taken effect when the exception leaves the reader;
  // those after it are never read.
  EXPECT_TRUE(r.options.a);
  EXPECT_FALSE(r.options.u);
}

TEST(OptionReader, MissingValuesGiveOptionErrors) {
  Reader r;
  ::testing::internal::CaptureStdout();
  // Seven options without a value give five messages: -i and -m are dropped silently. -o still has
  // a result, the default output file, while the others stay off.
  r.read({"-S", "-Q", "-E", "-D", "-o", "-i", "-m"});
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "error option '-S': no name specified\n"
            "error option '-Q': no name specified\n"
            "error option '-E': no items specified\n"
            "error option '-D': no defines specified\n"
            "error option '-o': no filename given, write to default file\n");
  EXPECT_FALSE(r.options.S || r.options.Q || r.options.i || r.options.m);
  EXPECT_EQ(r.options.outputFileName, "KAV.LST");
}

TEST(OptionReader, LinkDefinitionsAreCheckedBeforeLinking) {
  Reader r;
  r.read({"-Da=b", "-D  long  name  =  other ", "-Dx=", "-Dbad-name=y", "-Dnoequals", "-D=y"});
  // Names are trimmed and their inner blanks reduced before linking. The other four are refused:
  // no value after the sign, a hyphen in the name, no equals sign, and no name before it.
  EXPECT_EQ(r.links, (std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"long name", "other"}}));
  // The definitions are recorded before the check, so the refused ones are in the list too.
  EXPECT_EQ(r.options.linkDefinitions.size(), 6u);
}

TEST(OptionReader, OptionEchoRecordsEachTextOnceAndSourcesStay) {
  Reader r;
  std::vector<std::string> arguments = {"-a", "main.lsp", "-a", "@list", "-u"};
  // Calls the reader directly instead of through read(), which would change a copy and hide what
  // happens to the list.
  r.reader.ReadArguments(arguments);
  EXPECT_EQ(r.options.optionEcho.entries(), (std::vector<std::string>{"a", "u"}));
  EXPECT_EQ(r.options.sourceEcho.entries(), std::vector<std::string>{"main.lsp"});
  // Options that were read become empty strings instead of being removed, so sources and file
  // lists keep their positions. @list stays in the arguments but is not in the source echo.
  EXPECT_EQ(arguments, (std::vector<std::string>{"", "main.lsp", "", "@list", ""}));
}

// Keys other than Y and N are skipped, so x is passed over and y accepts. When no key is left, the
// answer counts as N. A false result tells the caller to use the default file.
TEST(OutputFileCheck, QuestionAnsweredWithKeys) {
  struct Case {
    const char* keys;
    bool accepted;
    const char* console;
  } cases[] = {
      {"xy", true, "output file REPORT.TXT exists - overwrite? [Y/N] Y\n\n"},
      {"n", false, "output file REPORT.TXT exists - overwrite? [Y/N] N\nusing default output file KAV.LST\n\n"},
      {"", false, "output file REPORT.TXT exists - overwrite? [Y/N] N\nusing default output file KAV.LST\n\n"},
  };
  for (const Case& c : cases) {
    TestRun test(c.keys);
    // The name report.txt is given without a folder and in small letters, and must still find this
    // file.
    test.fileSystem.addFile("C:/WORK/REPORT.TXT");
    ::testing::internal::CaptureStderr();
    bool accepted = CheckOutputFileName(test.run.console, test.fileSystem, "report.txt", "KAV.LST");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.console) << c.keys;
    EXPECT_EQ(accepted, c.accepted) << c.keys;
  }
}

TEST(OutputFileCheck, NewFilesDefaultNamesAndDirectories) {
  TestRun test;
  test.fileSystem.addFile("C:/OUT/KAV.LST");
  test.fileSystem.addDirectory("C:/WORK/SUB");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(CheckOutputFileName(test.run.console, test.fileSystem, "new.txt", "KAV.LST"));
  // This file exists, yet there is no question, because its name is the default output name; the
  // folder and the case do not matter. The captured text below proves it, as it holds nothing but
  // the message for the directory.
  EXPECT_TRUE(CheckOutputFileName(test.run.console, test.fileSystem, "c:\\out\\kav.lst", "KAV.LST"));
  EXPECT_FALSE(CheckOutputFileName(test.run.console, test.fileSystem, "sub", "KAV.LST"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "output file SUB is a directory name, using default output file\n");
}

}  // namespace
}  // namespace kav
