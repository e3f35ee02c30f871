/*
 * Opens, checks and closes the database tables as a group, pairing slots with layouts by index.
 */
#include "dbf/database_tables.h"

namespace dbf {

bool DatabaseTables::allOpen() const {
  for (const auto& table : tables)
    if (!table) return false;
  return true;
}

void DatabaseTables::close() {
  for (auto& table : tables) closeTable(table);
}

bool openDatabaseTables(DatabaseTables& tables, const NamedTableContext& context, OpenMode mode) {
  for (std::size_t i = 0; i < kDatabaseTables.size(); ++i) {
    const DatabaseTableLayout& layout = kDatabaseTables[i];
    tables.tables[i] = openNamedTable(context, layout.fields, layout.defaultName, layout.suffix, mode);
    // Tables opened before the failure stay open in their slots until close() or destruction.
    if (!tables.tables[i]) return false;
  }
  return true;
}

}  // namespace dbf
