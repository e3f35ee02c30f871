// The navigator: its patterns, forms, options, record searches and questions, and whole runs
// over a small database laid down with the table layer.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "dbf/database_tables.h"
#include "dbf/file_locations.h"
#include "navigator/locations.h"
#include "navigator/navigator.h"
#include "navigator/pattern.h"
#include "navigator/record_search.h"
#include "navigator/settings.h"
#include "platform/file_system.h"
#include "tests/support/database_rig.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/scripted_keyboard.h"
#include "tests/support/temp_folder.h"

namespace kavn {
namespace {

struct PatternCase {
  const char* given;
  const char* text;
  MatchMode mode;
};

// Tidying comes first: blanks and tabs at the ends go, and runs inside shrink to one blank. A
// leading star then means Substring and keeps the rest unchanged; otherwise the first star ends
// the text and means StartString, so the cd of ab*cd is dropped. A lone star has no text left and
// becomes StartString.
TEST(Patterns, AreTidiedAndChooseTheirMode) {
  const PatternCase cases[] = {
      {"foo", "foo", MatchMode::Exact},
      {"foo*", "foo", MatchMode::StartString},
      {"ab*cd", "ab", MatchMode::StartString},
      {"*foo", "foo", MatchMode::Substring},
      {"*ab*", "ab*", MatchMode::Substring},  // only the leading star is a wildcard
      {"*", "", MatchMode::StartString},      // every name
      {"  a \t b ", "a b", MatchMode::Exact},
      {"\t * x", " x", MatchMode::Substring},  // tidied first; the blank after the star stays
      {"", "", MatchMode::Exact},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(c.given);
    Pattern pattern = normalisePattern(c.given);
    EXPECT_EQ(pattern.text, c.text);
    EXPECT_EQ(pattern.mode, c.mode);
  }
}

// The name to be tested comes first and the pattern's text second.
TEST(Patterns, MatchCaseSensitively) {
  EXPECT_TRUE(matches("foo", "foo", MatchMode::Exact));
  EXPECT_FALSE(matches("Foo", "foo", MatchMode::Exact));
  EXPECT_FALSE(matches("foobar", "foo", MatchMode::Exact));
  EXPECT_TRUE(matches("foobar", "foo", MatchMode::StartString));
  EXPECT_FALSE(matches("xfoo", "foo", MatchMode::StartString));
  EXPECT_TRUE(matches("xfooy", "foo", MatchMode::Substring));
  EXPECT_FALSE(matches("xFOOy", "foo", MatchMode::Substring));
  // The empty text is the start of every name, which is what makes the pattern "*" list them all.
  EXPECT_TRUE(matches("anything", "", MatchMode::StartString));
}

struct FormCase {
  const char* form;
  std::int64_t line;
  const char* filled;
};

// The first %s and the first %d are replaced and later ones stay as they are. A form with neither
// gets a blank and the file name added at its end, while one with just %d gets no file name. A
// doubled percent sign shrinks to one only if the form has a conversion: "%d%% of" gives "3% of",
// but "100%%" stays.
TEST(Forms, AreFilledWithTheLineAndTheName) {
  const FormCase cases[] = {
      {"%s %d", 40, "C:\\SRC\\FOO.LSP 40"},
      {"%d:%s", 40, "40:C:\\SRC\\FOO.LSP"},
      {"edit", 40, "edit C:\\SRC\\FOO.LSP"},
      {"b -m\"goto_line %d\" %s", 40, "b -m\"goto_line 40\" C:\\SRC\\FOO.LSP"},
      {"line %d only", 7, "line 7 only"},
      {"vi %s", 7, "vi C:\\SRC\\FOO.LSP"},
      {"%d%% of %s %d %s", 3, "3% of C:\\SRC\\FOO.LSP %d %s"},  // each conversion once
      {"%x %5d", 3, "%x %5d C:\\SRC\\FOO.LSP"},                // no conversion of its own
      {"100%%", 3, "100%% C:\\SRC\\FOO.LSP"},                   // neither: the form as it stands
      {"%s %d", 40000, "C:\\SRC\\FOO.LSP 40000"},               // no 16-bit cut
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.form);
    EXPECT_EQ(fillForm(c.form, "C:\\SRC\\FOO.LSP", c.line), c.filled);
  }
}

// Runs formatLocation with a start function that merely records the command line and reports
// success, so no program is launched by these tests.
class Started : public kav::testing::TempFolder {
 protected:
  std::string run(std::string_view form, const std::string& file, std::int64_t line = 12) {
    ::testing::internal::CaptureStdout();
    {
      LocationServices services{out, keys, fileSystem, [this](const std::string& commandLine) {
                                  commands.push_back(commandLine);
                                  return 0;
                                }};
      formatLocation(services, form, file, line, true);
      // The output has to be flushed before the capture ends, or text still held in its buffer
      // would be missing from the result.
      out.flush();
    }
    return ::testing::internal::GetCapturedStdout();
  }

  NavigatorOutput out;
  platform::ScriptedKeyboard keys{""};
  platform::FakeFileSystem fileSystem;
  std::vector<std::string> commands;
};

TEST_F(Started, ProgramsGetTheHostPathQuotedForTheShell) {
  writeBytes("x; touch PWNED.lsp", "(defun f ())\n");
  writeBytes("it's.lsp", "(defun f ())\n");
  const std::string host = root_.string() + "/";
  // The location is upper-cased while the files on disk have lower-case names, so the host path
  // has to be found without regard to case.
  const std::string dosFolder = dbf::dosLocation(platform::upperAscii(dos("")));
  EXPECT_EQ(run("vi +%d %s", dosFolder + "X; TOUCH PWNED.LSP"), "");
  EXPECT_EQ(run("edit", dosFolder + "IT'S.LSP"), "");
  EXPECT_EQ(run("", dosFolder + "IT'S.LSP"), "");  // an empty command starts nothing
  ASSERT_EQ(commands.size(), 2u);
  // Inside single quotes the shell reads the semicolon and the blanks as plain characters, so the
  // whole path reaches the editor as one argument.
  EXPECT_EQ(commands[0], "vi +12 '" + host + "x; touch PWNED.lsp'");
  // A single quote cannot stand within single quotes: the quoted part is closed, an escaped quote
  // follows, and a new quoted part is opened.
  EXPECT_EQ(commands[1], "edit '" + host + "it'\\''s.lsp'");
}

TEST_F(Started, ACommandLineBeyond199CharactersIsRefused) {
  const std::string file = "C:\\" + std::string(150, 'A') + ".LSP";  // no host file: "/AAA...A.LSP"
  // The path takes 157 characters with its quotes, 42 and the blank make 43, and the sum of 200 is
  // one too many. The command is then not started in a shortened form but not at all.
  EXPECT_EQ(run(std::string(42, 'e') + " %s", file), "error - command line longer than 199 characters\n");
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(run(std::string(42, 'e') + "%s", file), "");  // 42 + "'/" + 154 + "'" = 199
  EXPECT_EQ(commands.size(), 1u);
}

// Keys other than the three letters are skipped without an echo, and the end of the input counts
// as Q, so the question cannot wait for ever.
TEST(Questions, TakeYNQInEitherCaseAndEchoThemInUpperCase) {
  struct Case {
    const char* keys;
    char answer;
    const char* echo;
  };
  const Case cases[] = {{"y", 'Y', "Y\n"}, {"abcN", 'N', "N\n"}, {"\r q", 'Q', "Q\n"}, {"", 'Q', "Q\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    NavigatorOutput out;
    platform::ScriptedKeyboard keys(c.keys);
    platform::FakeFileSystem fileSystem;
    ::testing::internal::CaptureStdout();
    // The start function may be left empty here, since asking starts no program.
    EXPECT_EQ(ask(LocationServices{out, keys, fileSystem, {}}), c.answer);
    out.flush();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.echo);
  }
}

class Options : public ::testing::Test {
 protected:
  // Both variables are cleared before a test, so that the settings of the developer's own shell
  // cannot change the outcome.
  void SetUp() override {
    unsetenv("KAVNEDIT");
    unsetenv("KAVNBASE");
  }
  // Clearing them again afterwards keeps values set by one test away from the later tests of the
  // same process.
  void TearDown() override { SetUp(); }
  NavigatorSettings read(const std::vector<std::string>& arguments) {
    NavigatorSettings settings;
    // The environment is read before the arguments, so an option can replace a value taken from a
    // variable.
    readEnvironment(settings);
    EXPECT_EQ(readArguments(settings, arguments, out), Reading::Go);
    return settings;
  }
  NavigatorOutput out;
};

TEST_F(Options, TakeTheirValuesUpToThePattern) {
  // The empty argument is passed over. Reading stops at foo, the first word without a dash, so
  // neither -R nor bar has an effect.
  NavigatorSettings s = read({"", "-Evi %s", "-b%d:%s", "-fC:\\DB\\MYPROG", "-r42", "-F", "-a", "-B", "-e", "-x",
                              "foo", "-R", "bar"});
  EXPECT_EQ(s.editorCommand, "vi %s");
  EXPECT_EQ(s.batchForm, "%d:%s");
  EXPECT_TRUE(s.batch && s.listFiles && s.printAll && s.printAllWithNumber && s.edit);
  EXPECT_EQ(s.baseName, "C:\\DB\\MYPROG");
  EXPECT_EQ(s.recordFilter, 42);
  EXPECT_EQ(s.pattern, "foo");
  EXPECT_FALSE(s.crossReference);  // after the pattern
  // A base name that does not end in a separator is used as it stands.
  EXPECT_EQ(tableBaseName(s), "C:\\DB\\MYPROG");
}

// An option that needs a value but has none is ignored instead of clearing its setting: the base
// name and the pattern stay unset and the record filter stays 0.
TEST_F(Options, EmptyValuesLeaveTheSettingsAlone) {
  // A variable that is set but empty counts as given, and thus yields an empty editor command.
  setenv("KAVNEDIT", "", 1);
  NavigatorSettings s = read({"-E", "-f", "-b", "-r", "-F"});
  EXPECT_EQ(s.editorCommand, "");  // set empty by the environment
  EXPECT_EQ(s.batchForm, kDefaultBatchForm);
  EXPECT_FALSE(s.baseName);
  EXPECT_EQ(s.recordFilter, 0);
  EXPECT_FALSE(s.pattern);
}

// A quote is removed at either end on its own, so an unpaired one goes as well.
TEST_F(Options, TheItemOfRLosesItsQuotes) {
  EXPECT_EQ(read({"-R\"x y\""}).argument, "x y");
  EXPECT_EQ(read({"-Rx\""}).argument, "x");
  EXPECT_EQ(read({"-R\"x"}).argument, "x");
  // Both queries stay switched on, but they share one argument field and the later option
  // overwrites the earlier one.
  NavigatorSettings both = read({"-Rfoo", "-DC:/A.LSP"});  // one argument for both
  EXPECT_TRUE(both.crossReference && both.fileContents);
  EXPECT_EQ(both.argument, "C:/A.LSP");
}

// A base name ending in a backslash or a slash is taken for a directory and gets ZOR added.
TEST_F(Options, ADirectoryAsBaseNameNamesTheDefaultTablesInIt) {
  setenv("KAVNBASE", "c:\\db\\", 1);
  EXPECT_EQ(tableBaseName(read({"x"})), "c:\\db\\ZOR");  // not upper-cased
  // The option wins over KAVNBASE, which is still set here.
  EXPECT_EQ(tableBaseName(read({"-f/srv/db/", "x"})), "/srv/db/ZOR");
  setenv("KAVNBASE", "", 1);
  EXPECT_EQ(tableBaseName(read({"x"})), "");
  // The base name is cut to six characters so that the two letters of the table bring it to eight,
  // the limit of a DOS file name.
  EXPECT_EQ(dbf::tableFileName("ABCDEFGH", "ZORFS.DBF", "FS.DBF"), "ABCDEFFS.DBF");
}

// Reading ends at -h, so the -F behind it is not taken in. The separate result lets the caller
// stop without a search.
TEST_F(Options, HelpComesAtOnceWhereverItStands) {
  NavigatorSettings settings;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(readArguments(settings, {"-a", "-h", "-F"}, out), Reading::HelpWritten);
  out.flush();
  std::string help = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(help.substr(0, 1), "\n");
  EXPECT_NE(help.find("Syntax: KAVN [options] pattern\n"), std::string::npos);
  EXPECT_FALSE(settings.listFiles);
}

// A table of names laid down with the table layer.
class Searches : public kav::testing::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    ASSERT_TRUE(dbf::createTable(dos("FS.DBF"), dbf::kNameFields));
    table = dbf::openTable(dos("FS.DBF"));
    ASSERT_TRUE(table);
    for (auto [name, definition] : std::vector<std::pair<const char*, int>>{
             {"foo", 1}, {"foobar", 2}, {"barfoo", 2}, {"Foo", 3}, {"foo", 4}}) {
      // putField fills the current record in memory and appendRecord adds it to the table, so both
      // fields must be set before each append. The records get the numbers 1 to 5 that the
      // searches expect.
      dbf::putField(*table, "NAME", name);
      dbf::putField(*table, "ID_D", definition);
      ASSERT_TRUE(dbf::appendRecord(*table));
    }
  }
  // Collects the record numbers of all hits. The search keeps its place in the table itself, so
  // findNext goes on from the current record and must be given the same field, text and mode as
  // findFirst.
  std::vector<std::uint32_t> all(std::string_view field, std::string_view text, MatchMode mode) {
    std::vector<std::uint32_t> found;
    for (bool more = findFirst(*table, field, text, mode); more; more = findNext(*table, field, text, mode))
      found.push_back(table->currentRecordNumber);
    return found;
  }
  std::vector<std::uint32_t> all(std::string_view field, std::int32_t number) {
    std::vector<std::uint32_t> found;
    for (bool more = findFirst(*table, field, number); more; more = findNext(*table, field, number))
      found.push_back(table->currentRecordNumber);
    return found;
  }
  std::unique_ptr<dbf::DbfTable> table;
};

TEST_F(Searches, FindEveryMatchingRecordInOrder) {
  using V = std::vector<std::uint32_t>;
  EXPECT_EQ(all("NAME", "foo", MatchMode::Exact), (V{1, 5}));
  // Character fields of a dBASE table are padded with blanks, so blanks at the end of a text carry
  // no meaning.
  EXPECT_EQ(all("NAME", "foo  ", MatchMode::Exact), (V{1, 5}));  // trailing blanks of the text go
  EXPECT_EQ(all("NAME", "foo", MatchMode::StartString), (V{1, 2, 5}));
  // Substring adds barfoo, record 3, but not Foo, record 4, because case counts.
  EXPECT_EQ(all("NAME", "foo", MatchMode::Substring), (V{1, 2, 3, 5}));
  EXPECT_EQ(all("NAME", "", MatchMode::StartString), (V{1, 2, 3, 4, 5}));
  EXPECT_EQ(all("ID_D", 2), (V{2, 3}));
  EXPECT_EQ(all("ID", 4), (V{5}));  // a field is found by the start of its name
  // An unknown field gives no hits instead of an error.
  EXPECT_EQ(all("NOSUCH", "foo", MatchMode::Exact), V{});
  EXPECT_EQ(all("NAME", "zzz", MatchMode::Substring), V{});
}

// Whole runs over a small database: foo (line 1) and bar (line 4) in C:/SRC/A.LSP; bar calls
// foo twice, the external ext of the user-defined place, and baz, which is linked to foo.
class Runs : public kav::testing::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    unsetenv("KAVNEDIT");
    setenv("KAVNBASE", dos("").c_str(), 1);
    // The rows refer to one another by position, counted from 1, so inserting one shifts the
    // references. A name row holds the name, its definition's number and its status: foo and baz
    // both point to definition 1.
    table(dbf::kNameTable, {{"bar", 2, 1}, {"baz", 1, 0x10}, {"ext", 3, 6}, {"foo", 1, 5}});
    table(dbf::kDefinitionTable, {{2, 1}, {2, 4}, {1, 0}});
    table(dbf::kElementTable, {{"E", 2, 4, 5}, {"E", 2, 4, 6}, {"E", 2, 3, 6}, {"E", 2, 2, 7}, {"M", 4, 2, 9}});
    // The file name, the directory and the drive are stored apart. They are joined to
    // C:\SRC\A.LSP, with the doubled slash reduced to one separator.
    table(dbf::kFileTable, {{"", "user defined name", ""}, {"A.LSP", "/SRC//", "C"}});
  }
  void TearDown() override {
    unsetenv("KAVNBASE");
    TempFolder::TearDown();
  }
  void table(dbf::DatabaseTable which, const std::vector<kav::testing::DatabaseRow>& rows) {
    kav::testing::writeDatabaseTable(dos(""), which, rows);
  }
  struct Result {
    int exitCode;
    std::string out, err;
  };
  // Performs a whole run with scripted keys and returns its exit code and both output streams. The
  // command lines gather in the commands member from run to run, so a test with several runs has
  // to clear them in between.
  Result navigate(const std::vector<std::string>& arguments, const std::string& keys = "") {
    platform::ScriptedKeyboard keyboard(keys);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int exitCode = RunNavigator(arguments, NavigatorServices{keyboard, fileSystem, [this](const std::string& line) {
                                                               commands.push_back(line);
                                                               return 0;
                                                             }});
    std::string err = ::testing::internal::GetCapturedStderr();
    return Result{exitCode, ::testing::internal::GetCapturedStdout(), err};
  }
  platform::FakeFileSystem fileSystem;
  std::vector<std::string> commands;
};

TEST_F(Runs, AnswerEachQuery) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* out;
  };
  const Case cases[] = {
      {{"-F"}, 101, "C:\\SRC\\A.LSP\n"},
      // baz's call, then foo's: the names of one definition in row order; no M row
      {{"-Rfoo"}, 101, "C:\\SRC\\A.LSP\t7\nC:\\SRC\\A.LSP\t5\nC:\\SRC\\A.LSP\t6\n"},
      {{"-Rext"}, 101, "C:\\SRC\\A.LSP\t6\n"},
      {{"-Rnone"}, 100, ""},
      {{"-Dc:/src/a.lsp"}, 101, "foo\t1\nbar\t4\n"},  // baz is not defined by its status
      {{"-DC:\\SRC\\B.LSP"}, 100, ""},
      {{"foo"}, 101, "foo(): C:\\SRC\\A.LSP(1)\n"},
      {{"b*"}, 101, "bar(): C:\\SRC\\A.LSP(4)\nbaz(): C:\\SRC\\A.LSP(1)\n"},
      {{"*a"}, 101, "bar(): C:\\SRC\\A.LSP(4)\nbaz(): C:\\SRC\\A.LSP(1)\n"},
      {{"-a", "*"}, 101, "bar\next\nfoo\n"},  // baz is neither defined nor called
      {{"-B", "*"}, 101, "bar\t2\next\t3\nfoo\t1\n"},
      {{"ext"}, 101, ""},  // the user-defined place has no file name
      {{"xyz"}, 100, "'xyz' not found"},
      {{"*x y"}, 100, "'x y' not found"},
      {{"-b", "xyz"}, 100, ""},
      {{"-b", "b*"}, 101, "C:\\SRC\\A.LSP 4\nC:\\SRC\\A.LSP 1\n"},
      {{"-b", "-r1", "*"}, 101, "C:\\SRC\\A.LSP 1\nC:\\SRC\\A.LSP 1\n"},
      {{"foo", "-a"}, 101, "foo(): C:\\SRC\\A.LSP(1)\n"},
      {{"-a"}, 0, "no search pattern specified\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    Result result = navigate(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(Runs, TheEditorStartsAfterTheQuestions) {
  setenv("KAVNEDIT", "ed %d %s", 1);
  fileSystem.addFile("C:\\SRC\\A.LSP", 0, 0);  // as stored: size 0, stamp 0
  // The x is skipped, n declines bar, and Y accepts baz, so a single command is recorded.
  Result result = navigate({"-e", "b*"}, "xnY");
  EXPECT_EQ(result.out,
            "'bar' found - edit? (Y[es] N[o] Q[uit]) N\n"
            "'baz' found - edit? (Y[es] N[o] Q[uit]) Y\n");
  EXPECT_EQ(result.exitCode, 101);
  // The line is 1 because baz shares the definition of foo.
  EXPECT_EQ(commands, (std::vector<std::string>{"ed 1 '/SRC/A.LSP'"}));  // no such host file: the name as given

  // The size 5 differs from the stored 0, which is enough for the file to count as changed.
  fileSystem.addFile("C:\\SRC\\A.LSP", 5, 0);
  commands.clear();
  // The y accepts the edit and the n answers the second question, asked because of the change; so
  // no editor starts.
  result = navigate({"-e", "foo"}, "yn");
  EXPECT_EQ(result.out,
            "'foo' found - edit? (Y[es] N[o] Q[uit]) Y\n"
            "file 'C:\\SRC\\A.LSP' has changed, database may be not up-to-date - continue? (Y[es] N[o] Q[uit]) N\n");
  EXPECT_TRUE(commands.empty());

  // Batch mode wins over -e; a changed file gives 102.
  result = navigate({"-e", "-b", "foo"});
  EXPECT_EQ(result.out, "C:\\SRC\\A.LSP 1\n");
  EXPECT_EQ(result.exitCode, 102);
}

// No file is added to the fake file system here. A missing file causes an error line but no
// further question, and the editor is started regardless.
TEST_F(Runs, AMissingFileIsReportedAndEditedAllTheSame) {
  setenv("KAVNEDIT", "ed %d %s", 1);
  Result result = navigate({"-e", "foo"}, "Y");
  EXPECT_EQ(result.out,
            "'foo' found - edit? (Y[es] N[o] Q[uit]) Y\n"
            "error, file 'C:\\SRC\\A.LSP' not found\n");
  EXPECT_EQ(commands.size(), 1u);
  result = navigate({"-b", "foo"});  // missing: not changed
  EXPECT_EQ(result.exitCode, 101);
}

// The tables are opened and checked before any searching, so one bad table ends the run even for a
// plain name query.
TEST_F(Runs, ADatabaseThatCannotBeOpenedEndsWith100) {
  std::filesystem::remove(root_ / "ZORFE.DBF");
  Result result = navigate({"foo"});
  EXPECT_EQ(result.exitCode, 100);
  EXPECT_EQ(result.out, "error: cannot open database file " + dos("ZORFE.DBF") + "\nerror opening database\n");
  // Writes the removed table anew, without rows, so that the next run gets past it.
  table(dbf::kElementTable, {});
  // The file opens, but it has the fields of the name table, so the check of its structure is what
  // fails.
  ASSERT_TRUE(dbf::createTable(dos("ZORFF.DBF"), dbf::kNameFields));
  result = navigate({"foo"});
  EXPECT_EQ(result.out, "error: internal structure database file " + dos("ZORFF.DBF") + " incorrect\nerror opening database\n");
}

// A bare -o stands for KAVN.OUT. The first output file that can be opened is used and later ones
// are not even created; one that fails is reported on standard output and the next -o is tried.
TEST_F(Runs, OutputGoesToTheFileOfO) {
  Result result = navigate({"-o", "-o" + dos("OTHER.OUT"), "-?"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(readBytes("KAVN.OUT").substr(0, 2), "\r\n");  // text: CR LF
  EXPECT_FALSE(exists("OTHER.OUT"));
  result = navigate({"-o" + dos("NO/SUCH/DIR"), "-oX.OUT", "foo"});
  EXPECT_EQ(result.out, "error - cannot open file '" + dos("NO/SUCH/DIR") + "'\n");
  EXPECT_EQ(readBytes("X.OUT"), "foo(): C:\\SRC\\A.LSP(1)\r\n");
}

TEST_F(Runs, AWriteFailureEndsTheRunWithTheCodeReached) {
  // On Linux /dev/full can be opened, but writing to it fails as on a full disk. By then the
  // search has had hits, so 101 is kept, and the message goes to standard error.
  Result result = navigate({"-o/dev/full", "*"});
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(result.err, "\ndisk full or disk writing error - execution stopped\n");
}

}  // namespace
}  // namespace kavn
