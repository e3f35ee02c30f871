// Table file names, opening tables by name with their messages, and failed writes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "dbf/dbf_table.h"
#include "dbf_test_support.h"

namespace {

using namespace dbf;

// The file name part of the base is cut to six characters before the suffix is added, so ABCDEFGH
// gives ABCDEF + FS.DBF, eight characters before the dot. Folder and drive are kept as they are,
// unless no file name is left; then the default name is returned alone.
TEST(TableFileName, IsMadeFromTheBaseNameOrIsTheDefault) {
  struct Case {
    const char* base;
    const char* name;
  } cases[] = {
      {"C:\\DB\\MYPROG", "C:\\DB\\MYPROGFS.DBF"},
      {"ABCDEFGH", "ABCDEFFS.DBF"},
      {"MINE", "MINEFS.DBF"},
      {"MINE.XYZ", "MINEFS.DBF"},           // the extension is dropped
      {"C:MINE", "C:MINEFS.DBF"},
      {"C:\\DB.OLD\\ABC", "C:\\DB.OLD\\ABCFS.DBF"},  // a dot in a folder is no extension
      {"sub/dir/longname.x", "sub/dir/longnaFS.DBF"},
      {"C:\\DB\\ZOR", "C:\\DB\\ZORFS.DBF"},  // what -fC:\DB\ becomes
      {"", "ZORFS.DBF"},                     // no base name
      {"C:\\DB\\", "ZORFS.DBF"},             // no file name: the default, not in C:\DB
      {"C:", "ZORFS.DBF"},
      {"C:\\DB\\.EXT", "ZORFS.DBF"},
  };
  for (const Case& c : cases) EXPECT_EQ(tableFileName(c.base, "ZORFS.DBF", "FS.DBF"), c.name) << c.base;
}

constexpr DbfFieldDef kFiles[] = {{"FNAME", 'C', 12, 0}, {"LINES", 'N', 5, 0}};
// Differs from kFiles only in the width of LINES, 6 instead of 5. The field names and types agree,
// so a structure check has to compare lengths to tell the two apart.
constexpr DbfFieldDef kOther[] = {{"FNAME", 'C', 12, 0}, {"LINES", 'N', 6, 0}};

class NamedTables : public dbf_test::TableFolder {
 protected:
  // The message sink captures this fixture, so a context must not be used after the test ends. The
  // last member, the write failure handler, stays empty here.
  NamedTableContext context(std::string_view base) {
    return {std::string(base), [this](const std::string& text) { messages_.push_back(text); }, {}};
  }
  std::vector<std::string> messages_;
};

TEST_F(NamedTables, CreateModeWritesAnEmptyTableUnderTheBuiltName) {
  std::string base = dos("PROGRAM1.LSP");
  auto table = openNamedTable(context(base), kFiles, "ZORFF.DBF", "FF.DBF", OpenMode::Create);
  ASSERT_TRUE(table);
  // PROGRAM1.LSP loses its extension, is cut to PROGRA and gets the suffix FF.DBF.
  EXPECT_EQ(table->path, dos("PROGRAFF.DBF"));
  EXPECT_EQ(recordCount(*table), 0u);
  EXPECT_TRUE(messages_.empty());
  // An empty table is its header, 32 bytes for each field plus 34, and the end byte: 64 + 35 = 99
  // bytes for two fields.
  EXPECT_EQ(readBytes("PROGRAFF.DBF").size(), 32u * 2 + 35);
}

TEST_F(NamedTables, WithoutABaseNameTheDefaultNameIsInTheCurrentFolder) {
  ASSERT_TRUE(openNamedTable(context(""), kFiles, "ZORFF.DBF", "FF.DBF", OpenMode::Create));
  EXPECT_TRUE(exists("ZORFF.DBF"));
}

// The default name X would show up in the messages if it were used by mistake, because the base
// ZOR has a file name and must win over it.
TEST_F(NamedTables, EachModeFailsWithItsMessage) {
  ASSERT_TRUE(createTable(dos("ZORFF.DBF"), kFiles));
  std::string base = dos("ZOR");
  std::string name = dos("ZORFF.DBF");

  EXPECT_TRUE(openNamedTable(context(base), kOther, "X", "FF.DBF", OpenMode::Open));  // no check
  EXPECT_TRUE(openNamedTable(context(base), kFiles, "X", "FF.DBF", OpenMode::OpenAndCheck));
  EXPECT_TRUE(messages_.empty());

  EXPECT_FALSE(openNamedTable(context(base), kOther, "X", "FF.DBF", OpenMode::OpenAndCheck));
  EXPECT_FALSE(openNamedTable(context(base), kFiles, "X", "FS.DBF", OpenMode::OpenAndCheck));
  EXPECT_FALSE(openNamedTable(context(base), kFiles, "X", "FS.DBF", OpenMode::Open));
  std::filesystem::create_directory(root_ / "DIR");
  // The base ends in a slash and so names no file, which makes the default name count. That is the
  // folder just made, and a folder cannot be created as a table file.
  EXPECT_FALSE(openNamedTable(context(dos("DIR/")), kFiles, dos("DIR"), "FS.DBF", OpenMode::Create));
  std::vector<std::string> expected = {
      "error: internal structure database file " + name + " incorrect\n",
      "error: cannot open database file " + dos("ZORFS.DBF") + "\n",
      "error: cannot open database file " + dos("ZORFS.DBF") + "\n",
      "error: cannot create database file " + dos("DIR") + "\n",
  };
  EXPECT_EQ(messages_, expected);
}

// The old table has LINES with width 6, so the check against kFiles passes only if the old header
// was really replaced.
TEST_F(NamedTables, CreateModeReplacesAnExistingTable) {
  ASSERT_TRUE(createTable(dos("ZORFF.DBF"), kOther));
  auto table = openNamedTable(context(dos("ZOR")), kFiles, "X", "FF.DBF", OpenMode::Create);
  ASSERT_TRUE(table);
  EXPECT_TRUE(checkStructure(*table, kFiles));
}

// Both callbacks are empty, and calling an empty std::function would throw. The missing table must
// therefore give a plain false.
TEST_F(NamedTables, WithoutASinkFailuresAreSilent) {
  NamedTableContext silent{dos("ZOR"), {}, {}};
  EXPECT_FALSE(openNamedTable(silent, kFiles, "X", "FF.DBF", OpenMode::OpenAndCheck));
}

// The system refuses to let a file of this process grow beyond a limit, so writes past it fail
// as on a full disk.
class FullDisk : public dbf_test::TableFolder {
 protected:
  void SetUp() override {
    dbf_test::TableFolder::SetUp();
    // By default SIGXFSZ ends the process when a write starts at or beyond the limit. Once it is
    // ignored, the write returns an error that the table code can report.
    previousSignal_ = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous_), 0);
  }
  void TearDown() override {
    // The limit and the signal setting belong to the whole process, so without this step later
    // tests would run under the small limit.
    setrlimit(RLIMIT_FSIZE, &previous_);
    signal(SIGXFSZ, previousSignal_);
    dbf_test::TableFolder::TearDown();
  }
  // Only the soft limit is changed. The hard limit stays, so a test can raise the size again after
  // lowering it, as from 100 to 163. The limit holds for each file by itself, not for their sum.
  void limitFilesTo(rlim_t bytes) {
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  // The handler adds to a counter in the fixture, so tables that keep it must be gone before the
  // fixture is.
  WriteFailureHandler counting() {
    return [this] { ++failures_; };
  }

  rlimit previous_{};
  void (*previousSignal_)(int) = SIG_DFL;
  int failures_ = 0;
};

// The sizes used as limits below follow from these fields: the header takes 32 * 4 + 34 = 162
// bytes, an empty table 163 with its end byte, and a record 1 + 80 + 5 + 5 + 5 = 96.
constexpr DbfFieldDef kFunctions[] = {
    {"NAME", 'C', 80, 0}, {"ID_D", 'N', 5, 0}, {"STATUS", 'N', 5, 0}, {"MCNT", 'N', 5, 0}};

// With 100 bytes not even the header of 162 fits, while 163 is exactly enough for an empty table.
// The second, successful call must leave the count at one.
TEST_F(FullDisk, CreateCallsTheHandlerOnce) {
  limitFilesTo(100);
  EXPECT_FALSE(createTable(dos("FS.DBF"), kFunctions, counting()));
  EXPECT_EQ(failures_, 1);
  EXPECT_FALSE(createTable(dos("FS.DBF"), kFunctions));  // without a handler: just false
  limitFilesTo(163);
  EXPECT_TRUE(createTable(dos("FS.DBF"), kFunctions, counting()));
  EXPECT_EQ(failures_, 1);
}

TEST_F(FullDisk, AppendCallsTheHandlerWhenTheRecordDoesNotFit) {
  ASSERT_TRUE(createTable(dos("FS.DBF"), kFunctions));
  auto table = openTable(dos("FS.DBF"), counting());
  ASSERT_TRUE(table);
  // 162 + 96 + 1 = 259. A second record would end at byte 354, so the next append fails in the
  // record itself.
  limitFilesTo(259);  // room for one record and its end byte
  ASSERT_TRUE(putField(*table, "NAME", "first"));
  EXPECT_TRUE(appendRecord(*table));
  EXPECT_EQ(failures_, 0);
  EXPECT_FALSE(appendRecord(*table));
  EXPECT_EQ(failures_, 1);
  EXPECT_EQ(recordCount(*table), 1u);  // the count grows only once the record is written
}

TEST_F(FullDisk, AppendCallsTheHandlerWhenTheEndByteDoesNotFit) {
  ASSERT_TRUE(createTable(dos("FS.DBF"), kFunctions));
  auto table = openTable(dos("FS.DBF"), counting());
  ASSERT_TRUE(table);
  // One byte less than header, record and end byte together: the record is written whole, up to
  // byte 258, and only the end byte fails. The append returns false although the record counts.
  limitFilesTo(258);
  EXPECT_FALSE(appendRecord(*table));
  EXPECT_EQ(failures_, 1);
  EXPECT_EQ(recordCount(*table), 1u);  // grown with the header
  EXPECT_EQ(readBytes("FS.DBF").size(), 258u);
}

TEST_F(FullDisk, AFailedAppendDoesNotLeadTheNextReadAstray) {
  ASSERT_TRUE(createTable(dos("FS.DBF"), kFunctions));
  auto table = openTable(dos("FS.DBF"), counting());
  ASSERT_TRUE(table);
  for (const char* name : {"R1", "R2"}) {
    ASSERT_TRUE(putField(*table, "NAME", name));
    ASSERT_TRUE(appendRecord(*table));
  }
  // Reading record 1 first leaves the table at a place other than its end. The failed append then
  // moves on from there, and record 2 must still be found by its number.
  ASSERT_TRUE(readRecord(*table, 1));
  // The file has 162 + 2 * 96 + 1 = 355 bytes, so the limit is 365. The third record starts at
  // 354, over the old end byte, and is cut off after 11 bytes.
  limitFilesTo(readBytes("FS.DBF").size() + 10);  // part of a record goes in
  EXPECT_FALSE(appendRecord(*table));
  ASSERT_TRUE(readRecord(*table, 2));
  std::string name;
  ASSERT_TRUE(getField(*table, "NAME", name));
  EXPECT_EQ(name, "R2");
}

TEST_F(FullDisk, AThrowingHandlerLeavesTheTableClosable) {
  ASSERT_TRUE(createTable(dos("FS.DBF"), kFunctions));
  auto table = openTable(dos("FS.DBF"), [] { throw std::runtime_error("disk full"); });
  ASSERT_TRUE(table);
  // The header fits into 200 bytes but a record ending at 258 does not, so the handler throws out
  // of appendRecord. Closing afterwards must neither throw again nor fail.
  limitFilesTo(200);
  EXPECT_THROW(appendRecord(*table), std::runtime_error);
  EXPECT_TRUE(closeTable(table));
  limitFilesTo(100);
  EXPECT_THROW(createTable(dos("FS.DBF"), kFunctions, [] { throw std::runtime_error("disk full"); }),
               std::runtime_error);
}

// The handler of the context has to reach both createTable and the table that is returned: the
// first failure comes from creating, the second from an append to the opened table, which has no
// room beyond its 163 bytes.
TEST_F(FullDisk, OpenNamedTablePassesTheHandlerOn) {
  limitFilesTo(100);
  NamedTableContext full{dos("ZOR"), [](const std::string&) {}, counting()};
  EXPECT_FALSE(openNamedTable(full, kFunctions, "X", "FS.DBF", OpenMode::Create));
  EXPECT_EQ(failures_, 1);
  limitFilesTo(163);
  auto table = openNamedTable(full, kFunctions, "X", "FS.DBF", OpenMode::Create);
  ASSERT_TRUE(table);
  EXPECT_FALSE(appendRecord(*table));
  EXPECT_EQ(failures_, 2);
}

TEST_F(FullDisk, HeldRowsThatDoNotFitCallTheHandlerAtTheLatestOnClosing) {
  ASSERT_TRUE(createTable(dos("FS.DBF"), kFunctions));
  auto table = openTable(dos("FS.DBF"), counting());
  ASSERT_TRUE(table);
  table->file.holdWrites();
  // Eight records end at 162 + 8 * 96 = 930; a ninth would need 1026 bytes.
  limitFilesTo(1000);  // room for eight records of 96 bytes
  // The results are not checked, because a held row may fail at an append or later. What counts is
  // one call of the handler in total, by the time the table is closed.
  for (int row = 0; row < 10; ++row) appendRecord(*table);
  EXPECT_TRUE(closeTable(table));
  EXPECT_EQ(failures_, 1);
  EXPECT_FALSE(table);
}

TEST_F(FullDisk, ReadOnlyTablesReadButDoNotWrite) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  ASSERT_TRUE(createTable(dos("FS.DBF"), kFunctions));
  {
    // The block ends the life of this table before the permissions change, so the second opening
    // starts from a file with one finished record.
    auto table = openTable(dos("FS.DBF"));
    ASSERT_TRUE(table);
    ASSERT_TRUE(appendRecord(*table));
  }
  std::filesystem::permissions(root_ / "FS.DBF", std::filesystem::perms::owner_read);
  auto table = openTable(dos("FS.DBF"), counting());
  ASSERT_TRUE(table);
  EXPECT_TRUE(readRecord(*table, 1));
  EXPECT_FALSE(writeRecord(*table, 1));
  EXPECT_EQ(failures_, 1);
}

}  // namespace
