// The dBase table layer over arbitrary table files: opened, checked against every layout of
// the database, read record by record with every field taken in each way, searched as the
// navigator searches, and written.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "dbf/database_tables.h"
#include "navigator/record_search.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char folder[] = "/tmp/kav-fuzz-dbf-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The temporary stream closes at the end of this statement, so the bytes are on file before
  // openTable reads them.
  std::ofstream("T.DBF", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  auto table = dbf::openTable("T.DBF");
  if (!table) return 0;
  // The verdict is dropped, since arbitrary tables may fail every layout.
  for (const dbf::DatabaseTableLayout& layout : dbf::kDatabaseTables) (void)dbf::checkStructure(*table, layout.fields);
  const std::uint32_t count = dbf::recordCount(*table);
  // Record numbers start at 1, so the count itself is the last valid number.
  for (std::uint32_t number = 1; number <= count; ++number) {
    if (!dbf::readRecord(*table, number)) abort();  // a table that opened holds its records
    for (const auto& descriptor : table->fieldDescriptors) {
      std::string name(reinterpret_cast<const char*>(descriptor.data()), dbf::kFieldNameBytes);
      // Cuts at the first NUL; a name filling all its bytes has none, and find's npos then keeps
      // it whole.
      name = name.substr(0, name.find('\0'));
      std::string text;
      std::int32_t value;
      char raw[300];
      dbf::getField(*table, name, text);
      dbf::getField(*table, name, value);
      dbf::getField(*table, name, raw, sizeof raw);
      // The same buffer passed as two bytes long, to try the size limit.
      dbf::getField(*table, name, raw, 2);
    }
  }
  for (bool found = kavn::findFirst(*table, "NAME", "f", kavn::MatchMode::Substring); found;
       found = kavn::findNext(*table, "NAME", "f", kavn::MatchMode::Substring)) {
  }
  for (bool found = kavn::findFirst(*table, "ID_D", 1); found; found = kavn::findNext(*table, "ID_D", 1)) {
  }
  // Guards the index 0 below against a table without fields.
  if (!table->fieldDescriptors.empty()) {
    std::string first(reinterpret_cast<const char*>(table->fieldDescriptors[0].data()), dbf::kFieldNameBytes);
    first = first.substr(0, first.find('\0'));
    dbf::putField(*table, first, "some text that is rather long for most fields");
    // The lowest 32-bit value, spelt as a subtraction because 2147483648 does not fit an int.
    dbf::putField(*table, first, -2147483647 - 1);
    dbf::appendRecord(*table);
    dbf::updateField(*table, 1, first, 42);
  }
  dbf::closeTable(table);
  return 0;
}
