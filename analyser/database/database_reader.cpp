/*
 * Loads the four tables in a fixed order: files, the definition number of each name, definitions
 * with their names, then calls and further definition sites. Each step turns stored row numbers
 * into pointers through the vectors the earlier steps filled, so the order cannot be changed. A
 * row that does not fit throws ReadingFailed, which readDatabase turns into a message and the
 * fatal stop. Meanwhile the shared source position follows the rows, so that messages name the
 * place the row came from.
 */
#include "analyser/database/database_reader.h"

#include <string>

#include "analyser/core/fatal_stop.h"
#include "analyser/database/database_access.h"
#include "dbf/database_tables.h"
#include "dbf/file_time_stamp.h"

namespace kav {

namespace {

// Every field exists once the structure was checked. 32-bit figures come back with the bits
// the writer stored; 16-bit ones keep their low bits.
std::uint32_t unsignedOf(const dbf::DbfTable& table, const char* name) {
  return static_cast<std::uint32_t>(dbf::fieldNumber(table, name));
}
std::uint16_t shortOf(const dbf::DbfTable& table, const char* name) {
  return static_cast<std::uint16_t>(dbf::fieldNumber(table, name));
}

template <typename Record>
Record* atNumber(const std::vector<Record*>& table, std::int32_t number) {
  // Rows count from 1 and slot 0 stays null. Zero, a negative number and a number past the end
  // give null, and so does a row for which no record was entered, so callers need only the one
  // test.
  if (number <= 0 || static_cast<std::size_t>(number) >= table.size()) return nullptr;
  return table[static_cast<std::size_t>(number)];
}

}  // namespace

DatabaseReader::DatabaseReader(const RunOptions& options, ItemTables& items, SourceRegistry& sources, Console& console,
                               platform::FileSystem& fileSystem, SourcePosition& position)
    : options_(options),
      items_(items),
      sources_(sources),
      console_(console),
      fileSystem_(fileSystem),
      position_(position) {}

ItemRecord* DatabaseReader::findItemByNumber(std::int32_t number) const { return atNumber(itemsByNumber_, number); }

ItemRecord* DatabaseReader::findDefinitionByNumber(std::int32_t number) const {
  return atNumber(itemsByDefinitionNumber_, number);
}

SourceFileRecord* DatabaseReader::findFileByNumber(std::int32_t number) const {
  return atNumber(filesByNumber_, number);
}

// A key is read only when one is pending, and its value is dropped.
void DatabaseReader::pollKeyboard() {
  platform::Keyboard& keyboard = console_.keyboard();
  if (keyboard.keyPending()) keyboard.readKey();
}

// Sets the file and path only; the caller sets the line itself. No file and the user-defined place
// both leave the path empty.
void DatabaseReader::readAt(SourceFileRecord* file) {
  position_.file = file;
  position_.path = file == nullptr || file->isUserDefinedPlace() ? std::string() : file->directory + file->name;
}

void DatabaseReader::readFiles(dbf::DbfTable& files) {
  // The null in slot 0 makes the index of each later entry equal to its row number.
  filesByNumber_.assign(1, nullptr);
  for (std::uint32_t row = 1; dbf::readRecord(files, row); ++row) {
    std::string path = dbf::fieldText(files, "PATH");
    SourceFileRecord* file;
    if (path == dbf::kUserDefinedPath) {
      file = &sources_.userDefinedPlace();
      // A record newly made for the empty path carries the current directory, so the directory is
      // replaced here.
      file->directory = kUserDefinedPlace;
    } else {
      // The drive is stored as a bare letter, so the colon is put back: "C", "/WORK/" and "A.C"
      // give "C:/WORK/A.C". A file the registry already knows keeps its record and takes the
      // stored figures.
      file = &sources_.FindOrAddSourceFile(dbf::fieldText(files, "DRIVE") + ":" + path + dbf::fieldText(files, "FNAME"));
    }
    file->size = unsignedOf(files, "SIZE");
    file->commentBytes = unsignedOf(files, "CBYTES");
    file->lines = unsignedOf(files, "LINES");
    file->functionCount = shortOf(files, "CNT");
    file->redefinitionCount = shortOf(files, "MCNT");
    file->marks = shortOf(files, "FLAG");
    file->timeStamp = unsignedOf(files, "FTIME");
    // The number is the file's row in this table; checkUpToDate uses it to find the row to update.
    file->number = static_cast<std::uint16_t>(row);
    filesByNumber_.push_back(file);
  }
}

std::vector<std::int32_t> DatabaseReader::readDefinitionNumbers(dbf::DbfTable& names) {
  const std::uint32_t rows = dbf::recordCount(names);
  // At most 32766 rows pass.
  if (rows >= kMaximumNameRows) {
    console_.ScreenPrint("fatal error: function input impossible, too many objects\n");
    throw ReadingFailed{};
  }
  std::vector<std::int32_t> numbers(rows + 1, 0);
  for (std::uint32_t row = 1; row <= rows; ++row) {
    // The row count is known here, so a row that cannot be read is an error and not the end of the
    // table.
    if (!dbf::readRecord(names, row)) throw ReadingFailed{};
    numbers[row] = dbf::fieldNumber(names, "ID_D");
  }
  return numbers;
}

void DatabaseReader::readDefinitions(dbf::DbfTable& definitions, dbf::DbfTable& names,
                                     const std::vector<std::int32_t>& numbers) {
  // The FS rows of every FD row, in row order: one pass over the numbers instead of one per
  // FD row. A number that names no FD row is never read, as before.
  const std::uint32_t definitionRows = dbf::recordCount(definitions);
  // A counting sort groups the name rows by definition. Take two definitions and name rows 1 to 3
  // with the numbers 2, 1, 2: the counts go one slot beyond their number, and the running sum
  // makes start 0, 0, 1, 3. Definition 1 then owns places 0 to 0 and definition 2 places 1 to 2,
  // and rowsByDefinition becomes 2, 1, 3. The two extra slots let start[row + 1] be read for the
  // last row too.
  std::vector<std::uint32_t> start(definitionRows + 2, 0);
  for (std::int32_t number : numbers)
    if (number > 0 && static_cast<std::uint32_t>(number) <= definitionRows) ++start[static_cast<std::uint32_t>(number) + 1];
  for (std::uint32_t row = 1; row < start.size(); ++row) start[row] += start[row - 1];
  std::vector<std::uint32_t> rowsByDefinition(start.back());
  // A copy of the starts moves forward as places are filled; start itself must stay unchanged, as
  // it bounds the loop over the names below.
  std::vector<std::uint32_t> filled(start.begin(), start.end() - 1);
  for (std::uint32_t row = 1; row < numbers.size(); ++row) {
    std::int32_t number = numbers[row];
    if (number > 0 && static_cast<std::uint32_t>(number) <= definitionRows)
      rowsByDefinition[filled[static_cast<std::uint32_t>(number)]++] = row;
  }

  itemsByNumber_.assign(numbers.size(), nullptr);
  itemsByDefinitionNumber_.assign(definitionRows + 1, nullptr);
  SourceFileRecord* file = nullptr;
  std::int32_t previousSource = 0;
  for (std::uint32_t row = 1; dbf::readRecord(definitions, row); ++row) {
    pollKeyboard();
    const std::int32_t source = dbf::fieldNumber(definitions, "ID_SRC");
    // Neighbouring rows of one file share a lookup. The test for row 1 is needed because
    // previousSource begins at 0: a first row with source 0 would otherwise pass as unchanged and
    // leave file null.
    if (row == 1 || source != previousSource) {
      file = findFileByNumber(source);
      if (file == nullptr) throw ReadingFailed{};
      readAt(file);
      previousSource = source;
    }
    const std::uint32_t line = unsignedOf(definitions, "LINE");
    position_.line = line;
    DefinitionRecord* definition = nullptr;
    unsigned firstBucket = 0;
    // The range is empty for a definition that no name refers to; such a row adds no item.
    for (std::uint32_t at = start[row]; at < start[row + 1]; ++at) {
      const std::uint32_t nameRow = rowsByDefinition[at];
      if (!dbf::readRecord(names, nameRow)) throw ReadingFailed{};
      const std::string name = dbf::fieldText(names, "NAME");
      ItemRecord* item;
      // The first name creates the definition and gives it the figures of the definition row; each
      // further name is only tied to that same definition.
      if (definition == nullptr) {
        // Always a new entry: a -D name of this run may already stand in the table.
        item = &items_.declareItem(name, kNewEntryFlag, SourceSite{file, line});
        definition = item->definition;
        definition->bytes = unsignedOf(definitions, "F_BYTES");
        definition->commentBytes = unsignedOf(definitions, "F_CBYTES");
        definition->lines = unsignedOf(definitions, "F_LINES");
        definition->status = shortOf(definitions, "STATUS");
        definition->databaseNumber = static_cast<std::uint16_t>(row);
      } else {
        item = &items_.shareDefinition(name, *definition);
      }
      item->databaseNumber = static_cast<std::uint16_t>(nameRow);
      item->status = shortOf(names, "STATUS");
      item->definitionsCount = shortOf(names, "MCNT");
      if (item->definitionsCount != 0) items_.countMultiplyDefinedItem();
      itemsByNumber_[nameRow] = item;
      // The first of its names in bucket order; within a bucket the earlier one comes first.
      const unsigned bucket = ItemTables::hashName(item->name);
      // firstBucket means nothing until the slot is filled, so the null test comes first. The
      // strict comparison keeps the earlier name on a tie: buckets 7, 3, 3 select the second name.
      if (itemsByDefinitionNumber_[row] == nullptr || bucket < firstBucket) {
        itemsByDefinitionNumber_[row] = item;
        firstBucket = bucket;
      }
    }
  }
}

void DatabaseReader::readElements(dbf::DbfTable& elements) {
  // Clears the place of the last definition, so that it is not taken for the place of the first
  // element row.
  readAt(nullptr);
  position_.line = 0;
  std::int32_t previousCaller = 0, previousCalled = 0;
  ItemRecord* caller = nullptr;
  ItemRecord* called = nullptr;
  for (std::uint32_t row = 1; dbf::readRecord(elements, row); ++row) {
    pollKeyboard();
    const std::string type = dbf::fieldText(elements, "TYPE");
    const std::int32_t first = dbf::fieldNumber(elements, "ID_D");
    const std::int32_t second = dbf::fieldNumber(elements, "ID_S");
    const std::uint32_t line = unsignedOf(elements, "LINE");
    // The two number fields change meaning with the type. In an E row ID_D is a definition row and
    // ID_S the name row of the called item; in an M row ID_D is a name row and ID_S a file row.
    // Any other type ends the read.
    if (type == "E") {
      // The rows of one body stand together, bodies in ascending order.
      if (first < previousCaller) throw ReadingFailed{};
      // Caller and called item are looked up only when their number changes. The null tests force
      // the lookup on the first E row, whose number could equal the starting 0.
      if (caller == nullptr || first != previousCaller) {
        caller = findDefinitionByNumber(first);
        if (caller == nullptr) throw ReadingFailed{};
        readAt(caller->definition->file);
      }
      if (called == nullptr || second != previousCalled) {
        called = findItemByNumber(second);
        if (called == nullptr) throw ReadingFailed{};
      }
      // Only E rows update these two, so M rows standing between two bodies do not disturb the
      // order test.
      previousCaller = first;
      previousCalled = second;
      position_.line = line;
      items_.addCallElement(*caller, *called, line);
    } else if (type == "M") {
      ItemRecord* item = findItemByNumber(first);
      SourceFileRecord* file = findFileByNumber(second);
      if (item == nullptr || file == nullptr) throw ReadingFailed{};
      readAt(file);
      position_.line = line;
      items_.addDefinitionSite(*item, SourceSite{file, line});
    } else {
      throw ReadingFailed{};
    }
  }
}

void DatabaseReader::touchFileInformation(dbf::DbfTable& files, std::uint32_t row, SourceFileRecord& file) {
  const std::string path = file.directory + file.name;
  auto status = fileSystem_.status(path);
  // Record and row stay as they were when the file has no status or its row cannot be read.
  if (!status || !dbf::readRecord(files, row)) return;
  file.timeStamp = dbf::TimeStampOf(status->modified);
  file.size = static_cast<std::uint32_t>(status->size);
  dbf::updateField(files, row, "FTIME", static_cast<std::int32_t>(file.timeStamp));
  dbf::updateField(files, row, "SIZE", static_cast<std::int32_t>(file.size));
  console_.ScreenPrint("file %s not up-to-date, information touched!\n", path.c_str());
}

void DatabaseReader::checkUpToDate(dbf::DbfTable& files) {
  // The place of the names given by options is no file; it is never touched or warned about.
  auto changed = [this](const SourceFileRecord& file) {
    return !file.name.empty() && dbf::fileChanged(fileSystem_, file.directory, file.name, file.timeStamp, file.size);
  };
  // Touching is a pass of its own before the warnings. It changes the stamp and size that the
  // second pass compares, so a warning then remains only for files that still differ, such as one
  // whose status could not be had. The numbers must still be those readFiles gave; sorting and
  // renumbering the registry first would direct the updates to other rows.
  if (options_.touch)
    for (SourceFileRecord* file : sources_.records())
      if (changed(*file)) touchFileInformation(files, file->number, *file);
  for (SourceFileRecord* file : sources_.records())
    if (changed(*file)) console_.ScreenPrint("warning: %s%s is not up-to-date\n", file->directory.c_str(), file->name.c_str());
}

void DatabaseReader::readDatabase() {
  console_.ProgressPrint("reading database %s\n", options_.databaseReadBase.c_str());
  const char* failure = nullptr;
  {
    // However the read ends, no position is left behind and the tables are closed.
    struct Reset {
      SourcePosition& position;
      ~Reset() { position = SourcePosition{}; }
    } reset{position_};
    // Declared after the reset object and so destroyed before it: the tables go first, then the
    // position is cleared.
    dbf::DatabaseTables tables;
    if (!dbf::openDatabaseTables(tables, databaseTableContext(console_, options_.databaseReadBase),
                                 dbf::OpenMode::OpenAndCheck)) {
      failure = "opening";
    } else {
      try {
        readFiles(tables[dbf::kFileTable]);
        const std::vector<std::int32_t> numbers = readDefinitionNumbers(tables[dbf::kNameTable]);
        readDefinitions(tables[dbf::kDefinitionTable], tables[dbf::kNameTable], numbers);
        readElements(tables[dbf::kElementTable]);
        checkUpToDate(tables[dbf::kFileTable]);
      } catch (const ReadingFailed&) {
        failure = "reading";
      }
    }
  }
  // The failure is reported outside the block, when the tables are already gone and the position
  // is empty. Items and files entered before the failure are not taken back; the fatal stop ends
  // the run instead.
  if (failure == nullptr) return;
  console_.ProgressPrint("error %s database - execution stopped\n", failure);
  throw FatalStop{};
}

}  // namespace kav
