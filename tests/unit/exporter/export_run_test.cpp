// Whole runs of the exporter over small databases laid down with the table layer: what each
// format makes of odd names, odd source lines and files that are gone, broken rows, and an
// output that cannot be written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dbf/file_locations.h"
#include "exporter/exporter.h"
#include "platform/file_system.h"
#include "tests/support/database_rig.h"
#include "tests/support/temp_folder.h"

namespace kavx {
namespace {

using kav::testing::DatabaseRow;
using kav::testing::writeDatabaseTable;

class Runs : public kav::testing::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    unsetenv("KAVNBASE");
  }
  // The tables in the run folder; the files' PATH is the folder as the analyser stores it.
  void database(const std::vector<DatabaseRow>& names, const std::vector<DatabaseRow>& definitions,
                const std::vector<DatabaseRow>& elements, std::vector<DatabaseRow> files) {
    writeDatabaseTable(dos(""), dbf::kNameTable, names);
    writeDatabaseTable(dos(""), dbf::kDefinitionTable, definitions);
    writeDatabaseTable(dos(""), dbf::kElementTable, elements);
    writeDatabaseTable(dos(""), dbf::kFileTable, files);
  }
  const char* folder() {
    folderPath_ = root_.string() + "/";
    return folderPath_.c_str();
  }
  // In the run folder, which is the current directory.
  ExportResult run(const std::vector<std::string>& arguments) { return exportDatabase(arguments, platform::hostFileSystem()); }
  std::string host(const std::string& name) const { return root_.string() + "/" + name; }
  // As the database names a file of the run folder.
  std::string dosName(const std::string& name) const { return dbf::dosLocation(dos(name)); }

  std::string folderPath_;
};

const char* const kPseudoTags =
    "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to lines/\n"
    "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
    "!_TAG_PROGRAM_NAME\tkavx\t//\n"
    "!_TAG_PROGRAM_VERSION\t1.35\t//\n";

// Odd.lsp: CR LF line ends, a DEL before a name, a Latin-1 name, and a 0x1A that ends the file
// for the analyser; names that a tags line cannot carry, and a line beyond the end.
class OddSources : public Runs {
 protected:
  void SetUp() override {
    Runs::SetUp();
    writeBytes("Odd.lsp", std::string("(defun first ()\r\n  1)\r\n(defun \x7fsecond ())\r\n(defun gr\xFC\xDF" "e ())\n"
                                      "\x1A(defun hidden ())\n"));
    database({{"far", 4, 1}, {"first", 1, 1}, {"gr\xFC\xDF" "e", 3, 9}, {"hidden", 5, 1}, {"second", 2, 1},
              {"tab\tname", 1, 0x11}},
             {{2, 1}, {2, 3}, {2, 4}, {2, 99}, {2, 5}}, {}, {{"", "user defined name", ""}, {"ODD.LSP", folder(), "C"}});
  }
};

TEST_F(OddSources, TagsCarryTheBytesOfTheNamesSortedAndLeaveOutWhatALineCannotCarry) {
  const ExportResult result = run({"ctags"});
  EXPECT_EQ(result.exitCode, kExported);
  const std::string path = host("Odd.lsp");
  EXPECT_EQ(result.output, std::string(kPseudoTags) + "far\t" + path + "\t99;\"\tf\n" + "first\t" + path +
                               "\t1;\"\tf\n" + "gr\xFC\xDF" "e\t" + path + "\t4;\"\tm\n" + "hidden\t" + path +
                               "\t5;\"\tf\n" + "second\t" + path + "\t3;\"\tf\n");
  EXPECT_EQ(result.messages, "kavx: warning: the name of function 6 holds a control character: it gets no tag\n");
}

TEST_F(OddSources, EtagsTextIsTheLineUpToTheNameAsTheAnalyserReadIt) {
  const ExportResult result = run({"etags"});
  EXPECT_EQ(result.exitCode, kExported);
  // first: the CR is no part of the line; second: the text ends before the DEL; hidden: the
  // file ended at the 0x1A, so its line is empty; far: no such line.
  const std::string lines = std::string("(defun first\x7f" "first\x01" "1,\n") + "(defun \x7fsecond\x01" "3,\n" +
                            "(defun gr\xFC\xDF" "e\x7fgr\xFC\xDF" "e\x01" "4,\n" + "\x7fhidden\x01" "5,\n" +
                            "\x7f" "far\x01" "99,\n";
  EXPECT_EQ(result.output, "\f\n" + host("Odd.lsp") + "," + std::to_string(lines.size()) + "\n" + lines);
}

TEST_F(OddSources, JsonIsWellFormedUtf8WithItsEscapes) {
  const ExportResult result = run({"json"});
  EXPECT_NE(result.output.find("{\"number\": 3, \"name\": \"gr\xC3\xBC\xC3\x9F" "e\", \"definition\": 3, \"status\": \"DM\", \"flags\": 9"),
            std::string::npos);
  EXPECT_NE(result.output.find("\"name\": \"tab\\u0009name\""), std::string::npos);
  EXPECT_NE(result.output.find("\"hostPath\": \"" + host("Odd.lsp") + "\", \"changed\": true"),
            std::string::npos);  // the stored size and time are 0
}

TEST_F(Runs, DotLabelsKeepQuotesAndBackslashesOfNamesAsText) {
  writeBytes("a.lsp", "");
  database({{"say \"hi\"\\n", 1, 1}, {"<possible error - check source>", 1, 4}, {"", 2, 4}},
           {{2, 1}, {2, 2}}, {{"E", 1, 3, 2}}, {{"", "user defined name", ""}, {"A.LSP", folder(), "C"}});
  const ExportResult result = run({"dot"});
  // (bold: the critical path leads from it to the placeholder's function)
  EXPECT_NE(result.output.find("    d1 [label=\"say \\\"hi\\\"\\\\n\", style=\"rounded,bold\"];\n"), std::string::npos);
  // the placeholder name is never drawn, nor a function that only it names, nor its calls
  EXPECT_EQ(result.output.find("d2"), std::string::npos);
  EXPECT_EQ(result.output.find("possible error"), std::string::npos);
}

TEST_F(Runs, FilesThatAreGoneHaveNoHostPathAndNoTags) {
  database({{"f", 1, 1}, {"g", 2, 1}}, {{2, 1}, {3, 7}}, {},
           {{"", "user defined name", ""}, {"GONE.LSP", folder(), "C"}, {"X.LSP", "/", "D"}});
  const ExportResult tags = run({"ctags"});
  EXPECT_EQ(tags.output, kPseudoTags);
  EXPECT_EQ(tags.messages, "kavx: warning: " + dosName("GONE.LSP") +
                               " is not on this machine: its definitions get no tags\n"
                               "kavx: warning: D:\\X.LSP is not on this machine: its definitions get no tags\n");
  const ExportResult json = run({"json"});
  EXPECT_NE(json.output.find("\"name\": \"GONE.LSP\", \"directory\": \"C:" + std::string(folder()) +
                             "\", \"userDefined\": false, \"hostPath\": null, \"changed\": null"),
            std::string::npos);
}

struct Broken {
  const char* what;
  std::vector<DatabaseRow> names, definitions, elements;
  const char* message;  // after "kavx: error: database file "
};

TEST_F(Runs, RowsThatNameRowsThatDoNotExistRefuseTheDatabase) {
  const std::vector<DatabaseRow> names = {{"f", 1, 1}, {"g", 2, 5}};
  const std::vector<DatabaseRow> definitions = {{2, 1}, {2, 2}};
  const Broken cases[] = {
      {"no definition", {{"f", 0, 1}}, definitions, {}, "ZORFS.DBF, row 1: ID_D names row 0 of ZORFD.DBF, which has 2 rows"},
      {"a definition beyond", {{"f", 1, 1}, {"g", 3, 1}}, definitions, {},
       "ZORFS.DBF, row 2: ID_D names row 3 of ZORFD.DBF, which has 2 rows"},
      {"a file beyond", names, {{2, 1}, {4, 2}}, {}, "ZORFD.DBF, row 2: ID_SRC names row 4 of ZORFF.DBF, which has 2 rows"},
      {"a negative file", names, {{-2, 1}}, {}, "ZORFD.DBF, row 1: ID_SRC names row -2 of ZORFF.DBF, which has 2 rows"},
      {"a caller beyond", names, definitions, {{"E", 1, 2, 5}, {"E", 3, 2, 6}},
       "ZORFE.DBF, row 2: ID_D names row 3 of ZORFD.DBF, which has 2 rows"},
      {"a called name beyond", names, definitions, {{"E", 1, 9, 5}},
       "ZORFE.DBF, row 1: ID_S names row 9 of ZORFS.DBF, which has 2 rows"},
      {"a site of a name beyond", names, definitions, {{"M", 7, 2, 5}},
       "ZORFE.DBF, row 1: ID_D names row 7 of ZORFS.DBF, which has 2 rows"},
      {"a site in a file beyond", names, definitions, {{"M", 2, 3, 5}},
       "ZORFE.DBF, row 1: ID_S names row 3 of ZORFF.DBF, which has 2 rows"},
      {"another type", names, definitions, {{"E", 1, 2, 5}, {"", 1, 2, 5}}, "ZORFE.DBF, row 2: TYPE is neither E nor M"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.what);
    database(c.names, c.definitions, c.elements, {{"", "user defined name", ""}, {"A.LSP", folder(), "C"}});
    const ExportResult result = run({"json"});
    EXPECT_EQ(result.exitCode, kBadDatabase);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.messages, std::string("kavx: error: database file ") + c.message + "\n");
  }
}

TEST_F(Runs, SoundRowsOfEveryKindAreAccepted) {
  database({{"f", 1, 1}, {"g", 2, 5}}, {{2, 1}, {2, 2}}, {{"E", 1, 2, 5}, {"M", 2, 2, 9}},
           {{"", "user defined name", ""}, {"A.LSP", folder(), "C"}});
  EXPECT_EQ(run({"json"}).exitCode, kExported);
}

TEST_F(Runs, AnOutputThatCannotBeWrittenEndsWithStatus3) {
  database({{"f", 1, 1}}, {{2, 1}}, {}, {{"", "user defined name", ""}, {"A.LSP", folder(), "C"}});
  setenv("KAVNBASE", dos("").c_str(), 1);
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const int messages = open(host("messages").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(messages, 0);
  EXPECT_EQ(RunExporter({"json"}, full, messages), kNotWritten);
  close(full);
  close(messages);
  unsetenv("KAVNBASE");
  EXPECT_EQ(readBytes("messages"), "kavx: cannot write the output: No space left on device\n");
}

}  // namespace
}  // namespace kavx
