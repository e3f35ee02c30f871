#pragma once
// The whole analysis database in memory, row by row as its four tables hold it. Every link
// between rows is checked while the rows are read, so that the formats can follow the links
// without looking again: a database whose rows name rows that do not exist is refused.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbf/database_tables.h"

namespace kavx {

// Row numbers count from 1, as in the tables; index = row - 1.
using Row = std::uint32_t;

struct NameRow {  // FS
  std::string name;  // an empty name stands as the placeholder name
  Row definition;
  std::int32_t status;
  std::int32_t definitionsCount;
};

struct DefinitionRow {  // FD
  Row file;
  std::int32_t line;
  std::int32_t bytes;
  std::int32_t commentBytes;
  std::int32_t lines;
  std::int32_t status;
};

struct CallRow {  // FE, TYPE "E"
  Row caller;  // FD row of the calling definition
  Row called;  // FS row of the called name
  std::int32_t line;
};

struct SiteRow {  // FE, TYPE "M": a further definition of a name
  Row name;  // FS row
  Row file;  // FF row
  std::int32_t line;
};

struct FileRow {  // FF
  std::string name;
  std::string path;
  std::string drive;
  std::uint32_t timeStamp;
  std::uint32_t size;
  std::uint32_t commentBytes;
  std::int32_t lines;
  std::int32_t functions;
  std::int32_t redefinitions;
  std::int32_t flags;

  bool isUserDefinedPlace() const { return path == dbf::kUserDefinedPath; }
};

struct DatabaseContents {
  std::vector<NameRow> names;
  std::vector<DefinitionRow> definitions;
  std::vector<CallRow> calls;  // in table order
  std::vector<SiteRow> sites;  // in table order
  std::vector<FileRow> files;

  const NameRow& name(Row row) const { return names[row - 1]; }
  const DefinitionRow& definition(Row row) const { return definitions[row - 1]; }
  const FileRow& file(Row row) const { return files[row - 1]; }
};

// A database that cannot be used, with the message that says why (no line end).
struct DatabaseProblem : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the four open tables; throws DatabaseProblem for a row that cannot be read, a row
// that names a row that does not exist, and an FE row of another type than "E" and "M".
DatabaseContents readDatabaseContents(dbf::DatabaseTables& tables);

}  // namespace kavx
