/*
 * Copies the four tables of an open database into plain vectors and checks the links between rows
 * on the way. forEachRow loads a row into the table's record buffer, and the callback then picks
 * its fields out of that buffer, so the field reads belong inside the callback. A link is checked
 * against the record count of its target table, not against the vectors, so the tables could be
 * read in another order. The first bad row ends the whole read with an exception.
 */
#include "exporter/database_contents.h"

#include <cstdio>

namespace kavx {

namespace {

using dbf::fieldNumber;
using dbf::fieldText;

// The cast wraps modulo 2^32, so a field read as -1 comes out as 4294967295.
std::uint32_t unsignedOf(const dbf::DbfTable& table, const char* field) {
  return static_cast<std::uint32_t>(fieldNumber(table, field));
}

// The path is joined on as a string and stays out of the fixed buffer, so a long one is not cut.
[[noreturn]] void unreadable(const dbf::DbfTable& table, Row row) {
  char text[64];
  std::snprintf(text, sizeof text, ", row %u cannot be read", static_cast<unsigned>(row));
  throw DatabaseProblem("error: database file " + table.path + text);
}

// Every row of a table, read into its record buffer in turn.
template <typename Take>
void forEachRow(dbf::DbfTable& table, Take take) {
  const std::uint32_t count = dbf::recordCount(table);
  for (Row row = 1; row <= count; ++row) {
    if (!dbf::readRecord(table, row)) unreadable(table, row);
    take(row);
  }
}

// The row number a field gives, which must be one of the rows of the target table.
Row linkOf(const dbf::DbfTable& table, Row row, const char* field, const dbf::DbfTable& target) {
  const std::int32_t number = fieldNumber(table, field);
  const std::uint32_t rows = dbf::recordCount(target);
  // The sign is tested before the cast, which would turn -1 into a huge row number. With 5 target
  // rows, 1 to 5 pass while 0 and 6 are refused; an empty target refuses every link.
  if (number >= 1 && static_cast<std::uint32_t>(number) <= rows) return static_cast<Row>(number);
  char text[160];
  std::snprintf(text, sizeof text, ", row %u: %s names row %d of %s, which has %u rows", static_cast<unsigned>(row),
                field, static_cast<int>(number), target.path.c_str(), static_cast<unsigned>(rows));
  throw DatabaseProblem("error: database file " + table.path + text);
}

}  // namespace

DatabaseContents readDatabaseContents(dbf::DatabaseTables& tables) {
  dbf::DbfTable& names = tables[dbf::kNameTable];
  dbf::DbfTable& definitions = tables[dbf::kDefinitionTable];
  dbf::DbfTable& elements = tables[dbf::kElementTable];
  dbf::DbfTable& files = tables[dbf::kFileTable];
  DatabaseContents contents;

  // One push per row in row order keeps index = row - 1 true, which file(), and likewise
  // definition() and name(), rely on.
  forEachRow(files, [&](Row) {
    contents.files.push_back(FileRow{fieldText(files, "FNAME"), fieldText(files, "PATH"), fieldText(files, "DRIVE"),
                                     unsignedOf(files, "FTIME"), unsignedOf(files, "SIZE"),
                                     unsignedOf(files, "CBYTES"), fieldNumber(files, "LINES"),
                                     fieldNumber(files, "CNT"), fieldNumber(files, "MCNT"), fieldNumber(files, "FLAG")});
  });
  forEachRow(definitions, [&](Row row) {
    contents.definitions.push_back(DefinitionRow{linkOf(definitions, row, "ID_SRC", files),
                                                 fieldNumber(definitions, "LINE"), fieldNumber(definitions, "F_BYTES"),
                                                 fieldNumber(definitions, "F_CBYTES"),
                                                 fieldNumber(definitions, "F_LINES"), fieldNumber(definitions, "STATUS")});
  });
  forEachRow(names, [&](Row row) {
    std::string name = fieldText(names, "NAME");
    if (name.empty()) name = dbf::kPlaceholderName;
    contents.names.push_back(NameRow{std::move(name), linkOf(names, row, "ID_D", definitions),
                                     fieldNumber(names, "STATUS"), fieldNumber(names, "MCNT")});
  });
  forEachRow(elements, [&](Row row) {
    const std::string type = fieldText(elements, "TYPE");
    const std::int32_t line = fieldNumber(elements, "LINE");
    // The type must be known before the links are checked, because it decides their target tables:
    // ID_D is a definition row for E but a name row for M, and ID_S a name row for E but a file
    // row for M.
    if (type == "E") {
      contents.calls.push_back(
          CallRow{linkOf(elements, row, "ID_D", definitions), linkOf(elements, row, "ID_S", names), line});
    } else if (type == "M") {
      contents.sites.push_back(SiteRow{linkOf(elements, row, "ID_D", names), linkOf(elements, row, "ID_S", files), line});
    } else {
      char text[96];
      std::snprintf(text, sizeof text, ", row %u: TYPE is neither E nor M", static_cast<unsigned>(row));
      throw DatabaseProblem("error: database file " + elements.path + text);
    }
  });
  return contents;
}

}  // namespace kavx
