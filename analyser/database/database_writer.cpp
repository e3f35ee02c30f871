/*
 * Gives every file, item and definition its row number first, and only then appends the rows,
 * because a call may refer to an item that stands later in the list. The numbers are right only
 * because the rows are appended in the very order of the numbering. Name, definition and element
 * rows are written in one walk over the items, and the file rows follow from the registry.
 */
#include "analyser/database/database_writer.h"

#include <cstdint>
#include <string>

#include "analyser/database/database_access.h"
#include "dbf/database_tables.h"
#include "platform/dos_path.h"
#include "platform/streams.h"

namespace kav {

namespace {

// The tables store 32-bit figures in signed fields; the bits come back unchanged.
std::int32_t field(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// A side file that cannot be created is reported and left out; the single attempt to create
// it is authoritative, so no file of that name is removed.
bool openSideFile(platform::OutputFile& file, Console& console, const std::string& name) {
  if (file.open(name, platform::StreamMode::Text)) return true;
  console.ScreenPrint("error opening %s: %s", name.c_str(), file.errorText().c_str());
  return false;
}

// The item must have a definition, and both must be numbered already.
void appendNameRow(dbf::DbfTable& names, const ItemRecord& item) {
  dbf::putField(names, "NAME", item.name);
  dbf::putField(names, "ID_D", item.definition->databaseNumber);
  dbf::putField(names, "STATUS", item.status);
  dbf::putField(names, "MCNT", item.definitionsCount);
  dbf::appendRecord(names);
}

void appendDefinitionRow(dbf::DbfTable& definitions, const DefinitionRecord& definition) {
  // Number 0 stands for a definition without a file; file rows begin at 1.
  dbf::putField(definitions, "ID_SRC", definition.file ? definition.file->number : 0);
  dbf::putField(definitions, "LINE", field(definition.line));
  dbf::putField(definitions, "F_BYTES", field(definition.bytes));
  dbf::putField(definitions, "F_CBYTES", field(definition.commentBytes));
  dbf::putField(definitions, "F_LINES", field(definition.lines));
  dbf::putField(definitions, "STATUS", definition.status);
  dbf::appendRecord(definitions);
}

void appendElementRow(dbf::DbfTable& elements, const char* type, std::int32_t first, std::int32_t second,
                      std::uint32_t line) {
  dbf::putField(elements, "TYPE", type);
  dbf::putField(elements, "ID_D", first);
  dbf::putField(elements, "ID_S", second);
  dbf::putField(elements, "LINE", field(line));
  dbf::appendRecord(elements);
}

void appendFileRow(dbf::DbfTable& files, const SourceFileRecord& file) {
  dbf::putField(files, "FNAME", file.name);
  if (file.isUserDefinedPlace()) {
    // The reader knows the user-defined place by this path alone, so no drive or real directory is
    // stored.
    dbf::putField(files, "PATH", dbf::kUserDefinedPath);
    dbf::putField(files, "DRIVE", "");
  } else {
    platform::DosPathParts parts = platform::splitDosPath(file.directory + file.name);
    dbf::putField(files, "PATH", parts.directory);
    // Only the letter is kept: "C:/WORK/" with "A.C" is stored as drive "C" and path "/WORK/". An
    // empty drive gives an empty field.
    dbf::putField(files, "DRIVE", std::string_view(parts.drive).substr(0, 1));
  }
  dbf::putField(files, "FTIME", field(file.timeStamp));
  dbf::putField(files, "SIZE", field(file.size));
  dbf::putField(files, "CBYTES", field(file.commentBytes));
  dbf::putField(files, "LINES", field(file.lines));
  dbf::putField(files, "CNT", file.functionCount);
  dbf::putField(files, "MCNT", file.redefinitionCount);
  dbf::putField(files, "FLAG", file.marks);
  dbf::appendRecord(files);
}

}  // namespace

void writeSideFiles(const RunOptions& options, Console& console) {
  const std::string& base = options.databaseWriteBase;
  platform::OutputFile optionFile;
  // The two files do not depend on each other: when this one cannot be created, the source list is
  // still tried.
  if (openSideFile(optionFile, console, dbf::tableFileName(base, kOptionSideFileDefault, kOptionSideFileSuffix))) {
    for (const std::string& option : options.optionEcho.entries()) console.ReportPrint(&optionFile, "-%s\n", option.c_str());
    console.CloseReportFile(optionFile);
  }
  platform::OutputFile sourceFile;
  if (openSideFile(sourceFile, console, dbf::tableFileName(base, kSourceSideFileDefault, kSourceSideFileSuffix))) {
    for (const std::string& source : options.sourceEcho.entries()) console.ReportPrint(&sourceFile, "%s\n", source.c_str());
    console.CloseReportFile(sourceFile);
  }
}

void writeDatabase(const RunOptions& options, SourceRegistry& sources, Console& console,
                   const std::vector<ItemRecord*>& items) {
  console.ProgressPrint("writing database %s\n", options.databaseWriteBase.c_str());
  dbf::DatabaseTables tables;
  if (!dbf::openDatabaseTables(tables, databaseTableContext(console, options.databaseWriteBase), dbf::OpenMode::Create)) {
    console.ScreenPrint("error opening database\n");
    return;
  }
  // Thousands of rows, each written with its header and end byte: the files take them in a
  // few large pieces instead, and a failure shows at the latest when the tables are closed.
  for (auto& table : tables.tables) table->file.holdWrites();
  // Comes after the tables were opened, so a run that could not create them writes no side files
  // either.
  writeSideFiles(options, console);

  std::uint16_t fileNumber = 0;
  // Must be the same order as the loop that appends the file rows at the end, or the stored file
  // numbers would point to wrong rows.
  for (SourceFileRecord* file : sources.records()) file->number = ++fileNumber;

  // Zero marks a definition as not yet numbered. Numbers left from a database that was read in
  // would break that test, so all are cleared before the first is given.
  for (ItemRecord* item : items) {
    item->databaseNumber = 0;
    item->definition->databaseNumber = 0;
  }
  std::uint16_t itemNumber = 0, definitionNumber = 0;
  for (ItemRecord* item : items) {
    item->databaseNumber = ++itemNumber;
    // Names that share a definition find it numbered already. If A and B share one and C has its
    // own, the items get 1, 2, 3 and the definitions 1, 1, 2.
    if (item->definition->databaseNumber == 0) item->definition->databaseNumber = ++definitionNumber;
  }

  platform::Keyboard& keyboard = console.keyboard();
  std::uint16_t definitionsWritten = 0;
  for (const ItemRecord* item : items) {
    if (keyboard.keyPending()) keyboard.readKey();
    appendNameRow(tables[dbf::kNameTable], *item);
    const DefinitionRecord& definition = *item->definition;
    // A definition shared by several names is written with the first of them.
    if (definition.databaseNumber > definitionsWritten) {
      definitionsWritten = definition.databaseNumber;
      appendDefinitionRow(tables[dbf::kDefinitionTable], definition);
      for (const ElementRecord& element : definition.callees)
        appendElementRow(tables[dbf::kElementTable], "E", definition.databaseNumber, element.called->databaseNumber,
                         element.line);
    }
    // Sites belong to the name and not to the definition, so they are written for each item, even
    // when its definition row was written earlier.
    for (const SourceSite& site : item->sites)
      appendElementRow(tables[dbf::kElementTable], "M", item->databaseNumber, site.file ? site.file->number : 0,
                       site.line);
  }
  for (const SourceFileRecord* file : sources.records()) appendFileRow(tables[dbf::kFileTable], *file);
  tables.close();
}

}  // namespace kav
