#pragma once
// The four tables of the analysis database, as both programs see them: the analyser writes
// and reads them, the navigator queries them. Rows link to each other by their numbers
// (from 1): a name's ID_D is its definition's FD row, a definition's ID_SRC its file's FF
// row, an FE row's ID_D the FD row of the calling definition ("E") or the FS row of a
// multiply defined name ("M"), its ID_S the FS row of the called name ("E") or the FF row of
// a further definition site ("M").

#include <array>
#include <cstdint>
#include <memory>

#include "dbf/dbf_table.h"

namespace dbf {

// What the PATH of the file row holds for the place of the names given by options.
inline constexpr const char* kUserDefinedPath = "user defined name";
// The name that stands for an empty one.
inline constexpr const char* kPlaceholderName = "<possible error - check source>";

// The bits of the STATUS fields of FS and FD.
inline constexpr std::int32_t kDefinedStatus = 0x0001;
inline constexpr std::int32_t kExternalStatus = 0x0002;
inline constexpr std::int32_t kCalledStatus = 0x0004;
inline constexpr std::int32_t kMacroStatus = 0x0008;

inline constexpr DbfFieldDef kNameFields[] = {
    {"NAME", 'C', 80, 0}, {"ID_D", 'N', 5, 0}, {"STATUS", 'N', 5, 0}, {"MCNT", 'N', 5, 0}};
inline constexpr DbfFieldDef kDefinitionFields[] = {
    {"ID_SRC", 'N', 5, 0}, {"LINE", 'N', 5, 0},  {"F_BYTES", 'N', 7, 0},
    {"F_CBYTES", 'N', 7, 0}, {"F_LINES", 'N', 5, 0}, {"STATUS", 'N', 5, 0}};
inline constexpr DbfFieldDef kElementFields[] = {
    {"TYPE", 'C', 1, 0}, {"ID_D", 'N', 5, 0}, {"ID_S", 'N', 5, 0}, {"LINE", 'N', 5, 0}};
inline constexpr DbfFieldDef kFileFields[] = {
    {"FNAME", 'C', 255, 0}, {"PATH", 'C', 255, 0}, {"DRIVE", 'C', 1, 0}, {"FTIME", 'N', 11, 0},
    {"SIZE", 'N', 7, 0},    {"CBYTES", 'N', 7, 0}, {"LINES", 'N', 5, 0}, {"CNT", 'N', 5, 0},
    {"MCNT", 'N', 5, 0},    {"FLAG", 'N', 5, 0}};

struct DatabaseTableLayout {
  const char* defaultName;
  const char* suffix;
  DbfDefinition fields;
};

// In the order in which the tables are opened.
enum DatabaseTable { kNameTable = 0, kDefinitionTable, kElementTable, kFileTable };
inline constexpr std::array<DatabaseTableLayout, 4> kDatabaseTables = {{
    {"ZORFS.DBF", "FS.DBF", kNameFields},
    {"ZORFD.DBF", "FD.DBF", kDefinitionFields},
    {"ZORFE.DBF", "FE.DBF", kElementFields},
    {"ZORFF.DBF", "FF.DBF", kFileFields},
}};

// The four tables, each open or absent; destroying them closes them.
struct DatabaseTables {
  std::array<std::unique_ptr<DbfTable>, 4> tables;

  DbfTable& operator[](DatabaseTable which) { return *tables[which]; }
  bool allOpen() const;
  // Closes all four, also those never opened.
  void close();
};

// Opens FS, FD, FE and FF in this order by openNamedTable (Create makes them anew,
// OpenAndCheck checks their structure), stopping at the first that fails. True when all
// four are open.
bool openDatabaseTables(DatabaseTables& tables, const NamedTableContext& context, OpenMode mode);

}  // namespace dbf
