// The analysis database: the rows the writer lays down, the tables the reader rebuilds from
// them, the up-to-date test with -touch, and databases whose rows do not fit together.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "analyser/core/fatal_stop.h"
#include "analyser/database/database_reader.h"
#include "analyser/database/database_writer.h"
#include "dbf/database_tables.h"
#include "dbf/file_time_stamp.h"
#include "platform/clock.h"
#include "tests/support/analysis_rig.h"
#include "tests/support/temp_folder.h"

namespace kav {
namespace {

using testing::AnalysisRig;

// 1996-03-01 00:00:00, whose time stamp is 825638400.
constexpr std::int64_t kModified = 825638400;

// A field as the table holds it: text left-aligned, numbers right-aligned, blank-filled.
std::string c(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }
// As in the text helper above, the value must fit its width: the subtraction is unsigned, and a
// longer value would ask for an enormous string. For example, n(0x115, 5) gives two blanks and
// "277".
std::string n(long value, std::size_t width) {
  std::string text = std::to_string(value);
  return std::string(width - text.size(), ' ') + text;
}

// Most tests write a database from the fixture's own rig and read it back into a fresh one, so
// whatever the reader knows came through the tables. Where a test needs a damaged database, it
// changes a sound one between the two steps.
class Database : public testing::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    // The expected rows hold time stamps as fixed numbers, so the time zone is fixed as well.
    platform::useGmtTimeZone();
    base = dos("ZOR");
  }

  // The program of most tests: f in A.LSP calls g twice, the undefined h and the external car;
  // g in B.LSP is defined again in A.LSP; ga is linked to g.
  void buildProgram(AnalysisRig& test) {
    // The order of declarations matters to the expected rows: f's calls are stored in the order
    // they are added here, and the redefinition of g is recorded after its first definition in
    // B.LSP.
    auto& run = test.run;
    run.options.warningMask = 0;
    test.fileSystem.addFile("C:\\WORK\\A.LSP", 100, kModified);
    test.fileSystem.addFile("C:\\WORK\\B.LSP", 30, kModified + 60);
    ItemRecord& car = run.items.declareItem("car", kExternalStatus, run.userDefined());
    run.items.placeAtUserDefinedPlace(car);
    ItemRecord& f = run.items.declareItem("f", kDefinedStatus, run.at("a.lsp", 1));
    f.definition->bytes = 40;
    f.definition->commentBytes = 3;
    f.definition->lines = 4;
    ItemRecord& g = run.items.declareItem("g", kDefinedStatus, run.at("b.lsp", 5));
    g.definition->bytes = 12;
    g.definition->lines = 1;
    ItemRecord& h = run.items.declareItem("h", 0, run.at("a.lsp", 4));
    run.items.addCallElement(f, g, 2);
    run.items.addCallElement(f, g, 3);
    run.items.addCallElement(f, h, 4);
    run.items.addCallElement(f, car, 5);
    run.items.recordRedefinition(g, run.at("a.lsp", 9));
    // ga gets no definition of its own but shares g's record, so five names lead to four
    // definition rows.
    run.items.linkNames("g", "ga", kLinkedStatus | kMacroStatus, run.userDefined());
    for (SourceFileRecord* file : run.sources.records()) {
      // The user-defined place has an empty name and is never scanned, so it gets no read marks
      // and no counts.
      if (file->name.empty()) continue;
      file->marks |= kReadMark | kPass2ReadMark;
      file->lines = 9;
      file->commentBytes = 3;
      file->functionCount = 1;
    }
    // Definition and site rows refer to files by number, so the numbers have to be set before
    // writing.
    run.sources.NumberSourceFiles(run.console);
    run.options.databaseWriteBase = base;
    // The echo holds the option without its dash; the side file shows it as "-G" and the base
    // name.
    run.options.optionEcho.add("G" + base);
    run.options.sourceEcho.add("a.lsp");
    run.options.sourceEcho.add("b.lsp");
  }

  // The items in the standard order, their status joined with their definition's, as the
  // report run hands them over.
  std::vector<ItemRecord*> itemArray(AnalysisRig& test, std::initializer_list<const char*> names) {
    // The order of the names decides the numbers in the database: the first item is name 1, so
    // with "car", "f", "g", "ga", "h" the item ga is 4. A caller must therefore pass them already
    // sorted.
    std::vector<ItemRecord*> items;
    for (const char* name : names) {
      ItemRecord* item = test.run.items.findItem(name);
      EXPECT_NE(item, nullptr) << name;
      // This changes the item itself, not a copy. Doing it again does no harm, since joining the
      // same bits twice gives the same status.
      item->status |= item->definition->status;
      items.push_back(item);
    }
    return items;
  }

  void writeProgram() {
    buildProgram(writer);
    ::testing::internal::CaptureStderr();
    writeDatabase(writer.run.options, writer.run.sources, writer.run.console, itemArray(writer, {"car", "f", "g", "ga", "h"}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "writing database " + base + "\n");
  }

  // Returns the rows of a table as raw text, so a test sees column order, width and padding as
  // well as values.
  std::vector<std::string> rows(const std::string& table) {
    auto opened = dbf::openTable(dos(table));
    EXPECT_TRUE(opened) << table;
    std::vector<std::string> result;
    // EXPECT_TRUE does not leave the function, so this return keeps the loop from using a table
    // that did not open.
    if (!opened) return result;
    // Rows count from 1, and the first one that cannot be read ends the loop. The first byte of a
    // dBASE record is its deletion flag, which is left out of the result.
    for (std::uint32_t row = 1; dbf::readRecord(*opened, row); ++row)
      result.emplace_back(opened->recordBuffer.begin() + 1, opened->recordBuffer.end());
    return result;
  }

  // A fresh run over the same files reads the database; the outputs of the console are kept.
  struct ReadResult {
    bool stopped = false;
    std::string out, err;
  };
  // Catches the stop instead of letting it end the test, so a test can check the flag and the
  // messages printed before it.
  ReadResult readInto(AnalysisRig& test) {
    test.run.options.databaseReadBase = base;
    DatabaseReader reader(test.run.options, test.run.items, test.run.sources, test.run.console, test.run.fileSystem,
                          test.run.position);
    ReadResult result;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    try {
      reader.readDatabase();
    } catch (const FatalStop&) {
      result.stopped = true;
    }
    result.err = ::testing::internal::GetCapturedStderr();
    result.out = ::testing::internal::GetCapturedStdout();
    // Whether it finishes or stops, the reader must not leave a source position behind, or later
    // messages would carry the name of a file that is no longer being read.
    EXPECT_EQ(test.run.position.file, nullptr);
    return result;
  }

  // The table is closed when the returned pointer goes away. Tests that change a row let it go
  // before a reader opens the same file.
  std::unique_ptr<dbf::DbfTable> table(const std::string& name) { return dbf::openTable(dos(name)); }

  std::string base;
  AnalysisRig writer;
};

TEST_F(Database, RowsFollowTheStandardOrderAndLinkByNumber) {
  writeProgram();
  // car, f, g, ga, h are items 1 to 5; ga shares g's definition, FD row 3.
  EXPECT_EQ(rows("ZORFS.DBF"), (std::vector<std::string>{
                                   c("car", 80) + n(1, 5) + n(6, 5) + n(0, 5),
                                   c("f", 80) + n(2, 5) + n(1, 5) + n(0, 5),
                                   c("g", 80) + n(3, 5) + n(0x115, 5) + n(2, 5),
                                   c("ga", 80) + n(3, 5) + n(0x15, 5) + n(0, 5),
                                   c("h", 80) + n(4, 5) + n(4, 5) + n(0, 5),
                               }));
  // Files numbered by name: the user-defined place 1, A.LSP 2, B.LSP 3.
  EXPECT_EQ(rows("ZORFD.DBF"), (std::vector<std::string>{
                                   n(1, 5) + n(0, 5) + n(0, 7) + n(0, 7) + n(0, 5) + n(6, 5),
                                   n(2, 5) + n(1, 5) + n(40, 7) + n(3, 7) + n(4, 5) + n(1, 5),
                                   n(3, 5) + n(5, 5) + n(12, 7) + n(0, 7) + n(1, 5) + n(0x15, 5),
                                   n(2, 5) + n(4, 5) + n(0, 7) + n(0, 7) + n(0, 5) + n(4, 5),
                               }));
  // f's calls in body order, then g's second site.
  EXPECT_EQ(rows("ZORFE.DBF"), (std::vector<std::string>{
                                   "E" + n(2, 5) + n(3, 5) + n(2, 5),
                                   "E" + n(2, 5) + n(3, 5) + n(3, 5),
                                   "E" + n(2, 5) + n(5, 5) + n(4, 5),
                                   "E" + n(2, 5) + n(1, 5) + n(5, 5),
                                   "M" + n(3, 5) + n(2, 5) + n(9, 5),
                               }));
  // The drive letter has a column of its own, so the directory is stored as "/WORK/". The
  // user-defined place has a blank name and drive and keeps its text in the directory column.
  // B.LSP's stamp is 60 higher than A.LSP's, like its modification time.
  EXPECT_EQ(rows("ZORFF.DBF"),
            (std::vector<std::string>{
                c("", 255) + c("user defined name", 255) + " " + n(0, 11) + n(0, 7) + n(0, 7) + n(0, 5) + n(0, 5) +
                    n(0, 5) + n(4, 5),
                c("A.LSP", 255) + c("/WORK/", 255) + "C" + n(825638400, 11) + n(100, 7) + n(3, 7) + n(9, 5) +
                    n(1, 5) + n(1, 5) + n(9, 5),
                c("B.LSP", 255) + c("/WORK/", 255) + "C" + n(825638460, 11) + n(30, 7) + n(3, 7) + n(9, 5) +
                    n(1, 5) + n(0, 5) + n(9, 5),
            }));
  // The side files are text, one entry a line.
  EXPECT_EQ(readBytes("ZORFX.CMD"), "-G" + base + "\r\n");
  // Source names are written as they were given, not in the upper-case form of the file table.
  EXPECT_EQ(readBytes("ZORFX.SRC"), "a.lsp\r\nb.lsp\r\n");
}

TEST_F(Database, ReadingRebuildsTheTables) {
  writeProgram();
  AnalysisRig test;
  // Size and time match the stored rows, so the up-to-date test prints nothing and the output can
  // be expected empty.
  test.fileSystem.addFile("C:\\WORK\\A.LSP", 100, kModified);
  test.fileSystem.addFile("C:\\WORK\\B.LSP", 30, kModified + 60);
  ReadResult read = readInto(test);
  ASSERT_FALSE(read.stopped) << read.out << read.err;
  EXPECT_EQ(read.err, "reading database " + base + "\n");
  EXPECT_EQ(read.out, "");

  ItemTables& items = test.run.items;
  EXPECT_EQ(items.itemCount(), 5u);
  ItemRecord* f = items.findItem("f");
  ItemRecord* g = items.findItem("g");
  ItemRecord* ga = items.findItem("ga");
  ItemRecord* car = items.findItem("car");
  // The pointers are used below without further checks, so a missing item has to end the test
  // here.
  ASSERT_TRUE(f && g && ga && car && items.findItem("h"));
  EXPECT_EQ(f->definition->file->directory + f->definition->file->name, "C:/WORK/A.LSP");
  EXPECT_EQ(f->definition->line, 1u);
  EXPECT_EQ(f->definition->bytes, 40u);
  EXPECT_EQ(f->definition->commentBytes, 3u);
  EXPECT_EQ(f->definition->lines, 4u);
  EXPECT_EQ(f->definition->status, kDefinedStatus);
  EXPECT_EQ(f->databaseNumber, 2u);
  EXPECT_EQ(f->definition->databaseNumber, 2u);
  std::vector<std::pair<std::string, std::uint32_t>> calls;
  for (const ElementRecord& element : f->definition->callees) calls.emplace_back(element.called->name, element.line);
  EXPECT_EQ(calls, (std::vector<std::pair<std::string, std::uint32_t>>{{"g", 2}, {"g", 3}, {"h", 4}, {"car", 5}}));
  test.run.items.settleCallers();
  ASSERT_EQ(g->definition->callers.size(), 1u);
  EXPECT_EQ(g->definition->callers[0].caller, f);
  // The linked name shares the definition; the redefinition keeps its site and counts.
  EXPECT_EQ(ga->definition, g->definition);
  // Both names, g and ga, refer to the one definition record.
  EXPECT_EQ(g->definition->referenceCount(), 2u);
  EXPECT_EQ(g->status, 0x115);
  // The count of 2 includes the first definition, whose place is in the definition record; the
  // list of sites holds only the later one.
  EXPECT_EQ(g->definitionsCount, 2u);
  ASSERT_EQ(g->sites.size(), 1u);
  EXPECT_EQ(g->sites[0].file->name, "A.LSP");
  EXPECT_EQ(g->sites[0].line, 9u);
  EXPECT_EQ(items.multiplyDefinedItems(), 1u);
  EXPECT_TRUE(car->definition->file->isUserDefinedPlace());
  EXPECT_EQ(car->definition->file, &test.run.sources.userDefinedPlace());

  const auto& files = test.run.sources.records();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[1]->name, "A.LSP");
  EXPECT_EQ(files[1]->size, 100u);
  EXPECT_EQ(files[1]->timeStamp, 825638400u);
  EXPECT_EQ(files[1]->redefinitionCount, 1u);
  EXPECT_EQ(files[1]->marks, kReadMark | kPass2ReadMark);  // so it is not scanned again
  EXPECT_EQ(files[2]->number, 3u);

  // Written again, the database has the same rows.
  const std::vector<std::string> before[] = {rows("ZORFS.DBF"), rows("ZORFD.DBF"), rows("ZORFE.DBF"), rows("ZORFF.DBF")};
  // The second write goes over the first under the same base name, which is why the rows were
  // copied beforehand. The records are numbered again first, as a run does before it writes.
  test.run.sources.NumberSourceFiles(test.run.console);
  test.run.options.databaseWriteBase = base;
  ::testing::internal::CaptureStderr();
  writeDatabase(test.run.options, test.run.sources, test.run.console, itemArray(test, {"car", "f", "g", "ga", "h"}));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(rows("ZORFS.DBF"), before[0]);
  EXPECT_EQ(rows("ZORFD.DBF"), before[1]);
  EXPECT_EQ(rows("ZORFE.DBF"), before[2]);
  EXPECT_EQ(rows("ZORFF.DBF"), before[3]);
}

TEST_F(Database, LongAndEmptyNamesComeBackAsTheTablesHoldThem) {
  auto& run = writer.run;
  // One character more than the 80 of the NAME column.
  const std::string longName(81, 'x');
  run.items.declareItem(longName, kDefinedStatus, run.at("a.lsp", 1));
  run.items.declareItem("y", kDefinedStatus, run.at("a.lsp", 2));
  run.sources.NumberSourceFiles(run.console);
  run.options.databaseWriteBase = base;
  ::testing::internal::CaptureStderr();
  writeDatabase(run.options, run.sources, run.console, itemArray(writer, {longName.c_str(), "y"}));
  ::testing::internal::GetCapturedStderr();
  auto names = table("ZORFS.DBF");
  // Row 2 is y. Blanking its name in the table gives the reader a row without a name, which comes
  // back under the placeholder.
  ASSERT_TRUE(dbf::updateField(*names, 2, "NAME", ""));
  // Closes the table, so that the change is in the file before the reader opens it.
  names.reset();

  AnalysisRig test;
  ASSERT_FALSE(readInto(test).stopped);
  // The name comes back cut to 80 characters, and the full name of 81 is not found.
  EXPECT_NE(test.run.items.findItem(longName.substr(0, 80)), nullptr);
  EXPECT_EQ(test.run.items.findItem(longName), nullptr);
  EXPECT_NE(test.run.items.findItem(kPlaceholderName), nullptr);
}

TEST_F(Database, KeysPressedMeanwhileAreTakenOncePerRow) {
  auto& run = writer.run;
  // There are more keys than rows of one kind, so the number of keys taken shows how often the
  // keyboard was asked.
  platform::ScriptedKeyboard keys("abcdefghijklmnopqrstuvwxyz", true);
  // The writer gets this console in place of the run's own, so that its key checks go to the
  // scripted keyboard.
  Console console(keys, run.position);
  buildProgram(writer);
  ::testing::internal::CaptureStderr();
  writeDatabase(run.options, run.sources, console, itemArray(writer, {"car", "f", "g", "ga", "h"}));
  ::testing::internal::GetCapturedStderr();
  // The four definition rows and five element rows take no key during writing.
  EXPECT_EQ(keys.keysRead(), 5u);  // one per name row

  AnalysisRig test;
  platform::ScriptedKeyboard readerKeys("abcdefghijklmnopqrstuvwxyz", true);
  Console readerConsole(readerKeys, test.run.position);
  test.run.options.databaseReadBase = base;
  DatabaseReader reader(test.run.options, test.run.items, test.run.sources, readerConsole, test.run.fileSystem,
                        test.run.position);
  ::testing::internal::CaptureStderr();
  reader.readDatabase();
  ::testing::internal::GetCapturedStderr();
  // For reading it is the other way round: the five name rows take no key.
  EXPECT_EQ(readerKeys.keysRead(), 4u + 5u);  // one per definition row and per element row
}

// The up-to-date test and -touch, against the stored 825638400 and 100 bytes of A.LSP.
struct Freshness {
  const char* what;
  // The modification time and the size that A.LSP has on disk when the database is read.
  std::int64_t modified;
  std::uint64_t size;
  bool changed;
};

class UpToDate : public Database, public ::testing::WithParamInterface<Freshness> {};

TEST_P(UpToDate, ChangedFilesAreWarnedAboutOrTouched) {
  const Freshness& file = GetParam();
  writeProgram();
  // The run without -touch comes first because it leaves the stored row alone. The run with -touch
  // may rewrite it, and a run after that would find the file up to date.
  for (bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "-touch" : "without -touch");
    AnalysisRig test;
    test.fileSystem.addFile("C:\\WORK\\A.LSP", file.size, file.modified);
    test.fileSystem.addFile("C:\\WORK\\B.LSP", 30, kModified + 60);
    test.run.options.touch = touch;
    ReadResult read = readInto(test);
    ASSERT_FALSE(read.stopped);
    SourceFileRecord& a = test.run.sources.FindOrAddSourceFile("C:/WORK/A.LSP");
    auto files = table("ZORFF.DBF");
    // Row 2 is A.LSP, since the user-defined place has number 1.
    ASSERT_TRUE(dbf::readRecord(*files, 2));
    std::int32_t stored = 0, size = 0;
    dbf::getField(*files, "FTIME", stored);
    dbf::getField(*files, "SIZE", size);
    if (!file.changed) {
      EXPECT_EQ(read.out, "");
      EXPECT_EQ(stored, 825638400);
    } else if (!touch) {
      EXPECT_EQ(read.out, "warning: C:/WORK/A.LSP is not up-to-date\n");
      // Without -touch only the warning is given: record and table both keep the old stamp.
      EXPECT_EQ(a.timeStamp, 825638400u);
      EXPECT_EQ(stored, 825638400);
    } else {
      EXPECT_EQ(read.out, "file C:/WORK/A.LSP not up-to-date, information touched!\n");
      EXPECT_EQ(a.timeStamp, dbf::TimeStampOf(file.modified));
      EXPECT_EQ(a.size, file.size);
      // Touching has to change the table on disk as well as the record in memory, or the next run
      // would report the file again.
      EXPECT_EQ(static_cast<std::uint32_t>(stored), a.timeStamp);
      EXPECT_EQ(static_cast<std::uint64_t>(size), file.size);
    }
  }
}

// Up to 5 seconds of difference count as unchanged, and so does one hour either way with the same
// tolerance: 3604 is 4 seconds off an hour and passes, 3606 is 6 off and does not. The size has no
// tolerance, so one byte is enough.
INSTANTIATE_TEST_SUITE_P(
    Database, UpToDate,
    ::testing::Values(Freshness{"unchanged", kModified, 100, false}, Freshness{"5 s later", kModified + 5, 100, false},
                      Freshness{"6 s later", kModified + 6, 100, true},
                      Freshness{"one hour later", kModified + 3600, 100, false},
                      Freshness{"one hour earlier and 4 s", kModified - 3604, 100, false},
                      Freshness{"one hour and 6 s later", kModified + 3606, 100, true},
                      Freshness{"same time, other size", kModified, 101, true}),
    [](const auto& info) {
      std::string name = info.param.what;
      // Test names may hold only letters, digits and underscores, so "5 s later" becomes
      // "5_s_later".
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(Database, AMissingFileIsNotChanged) {
  writeProgram();
  AnalysisRig test;  // no files at all
  test.run.options.touch = true;
  ReadResult read = readInto(test);
  ASSERT_FALSE(read.stopped);
  // Even with -touch a file that is not there is passed over, with no warning and no touching.
  EXPECT_EQ(read.out, "");
}

// Rows that do not fit the others stop the reader: changes made to a sound database.
struct Breakage {
  const char* what;
  const char* table;
  // Counted from 1, as the table numbers its rows.
  std::uint32_t row;
  const char* field;
  std::int32_t number;  // for a numeric field
  const char* text;     // for a character field, else null
};

class BrokenRows : public Database, public ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenRows, StopTheReaderWhileReading) {
  const Breakage& change = GetParam();
  writeProgram();
  {
    // The block closes the table before the reader opens it.
    auto broken = table(change.table);
    ASSERT_TRUE(broken);
    // A text that is not null picks the character version of the update and the number is ignored.
    // An empty text is not null, so it blanks the field.
    ASSERT_TRUE(change.text ? dbf::updateField(*broken, change.row, change.field, change.text)
                            : dbf::updateField(*broken, change.row, change.field, change.number));
  }
  AnalysisRig test;
  ReadResult read = readInto(test);
  EXPECT_TRUE(read.stopped);
  EXPECT_EQ(read.err, "reading database " + base + "\nerror reading database - execution stopped\n");
}

// The sound database has 3 files, 5 names and 4 definitions, so file 4, name 6 and definition 9
// lie beyond the end, and 0 lies before the start. Calls must come grouped by rising definition
// number: after row 1 of definition 2, a row 2 of definition 1 is refused.
INSTANTIATE_TEST_SUITE_P(
    Database, BrokenRows,
    ::testing::Values(Breakage{"definition_of_no_file", "ZORFD.DBF", 2, "ID_SRC", 4, nullptr},
                      Breakage{"first_definition_of_file_0", "ZORFD.DBF", 1, "ID_SRC", 0, nullptr},
                      Breakage{"call_of_no_name", "ZORFE.DBF", 3, "ID_S", 6, nullptr},
                      Breakage{"call_from_no_definition", "ZORFE.DBF", 1, "ID_D", 9, nullptr},
                      Breakage{"call_from_definition_0", "ZORFE.DBF", 1, "ID_D", 0, nullptr},
                      Breakage{"calls_out_of_order", "ZORFE.DBF", 2, "ID_D", 1, nullptr},
                      Breakage{"site_of_no_name", "ZORFE.DBF", 5, "ID_D", 0, nullptr},
                      Breakage{"site_in_no_file", "ZORFE.DBF", 5, "ID_S", 4, nullptr},
                      Breakage{"unknown_row_type", "ZORFE.DBF", 4, "TYPE", 0, "X"},
                      Breakage{"blank_row_type", "ZORFE.DBF", 4, "TYPE", 0, ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Database, TablesThatCannotBeOpenedStopTheReaderAtOnce) {
  writeProgram();
  std::filesystem::remove(root_ / "ZORFE.DBF");
  AnalysisRig test;
  ReadResult read = readInto(test);
  EXPECT_TRUE(read.stopped);
  EXPECT_EQ(read.out, "error: cannot open database file " + dos("ZORFE.DBF") + "\n");
  EXPECT_EQ(read.err, "reading database " + base + "\nerror opening database - execution stopped\n");
  // Nothing was entered, although the other tables were present: the missing table is noticed
  // before names are taken over.
  EXPECT_EQ(test.run.items.itemCount(), 0u);

  // A table of another layout under the name of FD.
  ASSERT_TRUE(dbf::createTable(dos("ZORFD.DBF"), dbf::kNameFields));
  // ZORFE.DBF is still missing here, yet the message expected is the one about ZORFD.DBF alone, so
  // the first table that does not fit ends the opening.
  AnalysisRig other;
  read = readInto(other);
  EXPECT_TRUE(read.stopped);
  EXPECT_EQ(read.out, "error: internal structure database file " + dos("ZORFD.DBF") + " incorrect\n");
}

// Fills the name table with rows that name no definition.
void fillNames(dbf::DbfTable& names, std::uint32_t rows) {
  // Tens of thousands of rows follow, so their writes are held back instead of going out one by
  // one.
  names.file.holdWrites();
  // The field is set once in the record buffer, and each append writes that buffer again.
  // Definition 0 means none, so these rows add no items when read.
  dbf::putField(names, "ID_D", 0);
  // Counting goes on from the rows already there, so a second call with a limit one higher appends
  // a single row.
  for (std::uint32_t row = dbf::recordCount(names); row < rows; ++row) ASSERT_TRUE(dbf::appendRecord(names));
}

TEST_F(Database, ANameTableOf32767RowsIsTooLarge) {
  writeProgram();
  {
    auto names = table("ZORFS.DBF");
    // One row below the limit is still read, and the filler rows leave the item count at the 5
    // real names.
    fillNames(*names, kMaximumNameRows - 1);
  }
  AnalysisRig test;
  ReadResult read = readInto(test);
  EXPECT_FALSE(read.stopped);
  EXPECT_EQ(test.run.items.itemCount(), 5u);
  {
    auto names = table("ZORFS.DBF");
    // Only one more row is added, which brings the table to the limit itself, and that is already
    // refused.
    fillNames(*names, kMaximumNameRows);
  }
  AnalysisRig tooMany;
  read = readInto(tooMany);
  EXPECT_TRUE(read.stopped);
  EXPECT_EQ(read.out, "fatal error: function input impossible, too many objects\n");
  EXPECT_EQ(read.err, "reading database " + base + "\nerror reading database - execution stopped\n");
}

TEST_F(Database, ATableThatCannotBeCreatedLeavesTheRunWithoutADatabase) {
  buildProgram(writer);
  // The folder MISSING does not exist, so the first table cannot be created. The writer reports
  // that one, gives up the database and returns without a stop, so the run can finish its other
  // work.
  writer.run.options.databaseWriteBase = dos("MISSING/ZOR");
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  writeDatabase(writer.run.options, writer.run.sources, writer.run.console, itemArray(writer, {"car", "f", "g", "ga", "h"}));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "error: cannot create database file " + dos("MISSING/ZORFS.DBF") + "\nerror opening database\n");
  EXPECT_FALSE(exists("ZORFX.CMD"));
}

TEST_F(Database, ASideFileThatCannotBeCreatedIsLeftOut) {
  // A folder under the side file's name makes opening it for writing fail, whatever rights the
  // user running the test has.
  std::filesystem::create_directory(root_ / "ZORFX.CMD");
  buildProgram(writer);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  writeDatabase(writer.run.options, writer.run.sources, writer.run.console, itemArray(writer, {"car", "f", "g", "ga", "h"}));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "error opening " + dos("ZORFX.CMD") + ": Is a directory\n");
  // The failure costs only this one side file: the other side file and the tables are still
  // written.
  EXPECT_EQ(readBytes("ZORFX.SRC"), "a.lsp\r\nb.lsp\r\n");
  EXPECT_EQ(rows("ZORFS.DBF").size(), 5u);
}

TEST_F(Database, AFullDiskIsTheDiskFullStop) {
  buildProgram(writer);
  // Passing the file size limit raises SIGXFSZ, which ends the process by default. When it is
  // ignored, the write fails with an error instead, and the program can meet it like a full disk.
  auto previousSignal = signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Only the soft limit is lowered, so the old value can be set again afterwards.
  rlimit limit = previous;
  limit.rlim_cur = 1000;  // the empty tables fit, their rows do not
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  ::testing::internal::CaptureStderr();
  // The file table is the one that passes the limit: a row takes 557 bytes with its deletion flag,
  // so two rows already exceed 1000.
  EXPECT_THROW(writeDatabase(writer.run.options, writer.run.sources, writer.run.console,
                             itemArray(writer, {"car", "f", "g", "ga", "h"})),
               FatalStop);
  // The limit applies to the whole process, so it is lifted before the results are checked. It
  // goes before the signal handler, because with the default handler back a write beyond the limit
  // would end the test program.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousSignal);
  // The stop message begins with a newline, which leaves an empty line after the progress line.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "writing database " + base + "\n\ndisk full or disk writing error - execution stopped\n");
}

}  // namespace
}  // namespace kav
