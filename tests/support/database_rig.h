#pragma once
// Analysis databases laid down row by row with the table layer, for the tests of the programs
// that read them. Header only: it needs the dbf library, which the support library does not link.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "dbf/database_tables.h"

namespace kav::testing {

// One row a list of values, the fields in table order; fields left out are blank or 0.
using DatabaseRow = std::vector<std::variant<const char*, int>>;

// Writes one of the four tables under its default name into the folder (a DOS path ending in
// a separator, or empty for the current directory).
inline void writeDatabaseTable(const std::string& folder, dbf::DatabaseTable which, const std::vector<DatabaseRow>& rows) {
  const dbf::DatabaseTableLayout& layout = dbf::kDatabaseTables[which];
  const std::string path = folder + layout.defaultName;
  ASSERT_TRUE(dbf::createTable(path, layout.fields));
  auto opened = dbf::openTable(path);
  ASSERT_TRUE(opened);
  for (const DatabaseRow& row : rows) {
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
      const std::string_view name = layout.fields[i].name;
      if (i >= row.size())
        layout.fields[i].type == 'C' ? dbf::putField(*opened, name, "") : dbf::putField(*opened, name, 0);
      else if (std::holds_alternative<int>(row[i]))
        dbf::putField(*opened, name, std::get<int>(row[i]));
      else
        dbf::putField(*opened, name, std::get<const char*>(row[i]));
    }
    ASSERT_TRUE(dbf::appendRecord(*opened));
  }
}

}  // namespace kav::testing
