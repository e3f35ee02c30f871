#pragma once
// Small programs in memory, as the database would hold them, for the exporter's tests.

#include <string>
#include <utility>
#include <vector>

#include "exporter/database_contents.h"

namespace kavx::testing {

// A program of defined functions f1, f2, ... (name row n names definition n) in A.LSP (file
// row 2; row 1 is the user-defined place), defined on the line of their number, with the calls
// given as (calling definition, called name), each caller's calls in body order.
inline DatabaseContents program(std::size_t functions, const std::vector<std::pair<Row, Row>>& calls) {
  DatabaseContents database;
  database.files.push_back(FileRow{"", dbf::kUserDefinedPath, "", 0, 0, 0, 0, 0, 0, 4});
  database.files.push_back(FileRow{"A.LSP", "/SRC/", "C", 0, 0, 0, 0, 0, 0, 9});
  for (Row f = 1; f <= functions; ++f) {
    std::string name = "f";  // (not "f" + ...: that trips a false -Wrestrict of GCC 12)
    name += std::to_string(f);
    database.names.push_back(NameRow{name, f, dbf::kDefinedStatus, 0});
    database.definitions.push_back(DefinitionRow{2, static_cast<std::int32_t>(f), 0, 0, 1, dbf::kDefinedStatus});
  }
  std::int32_t line = 100;
  for (const auto& [caller, called] : calls) {
    database.calls.push_back(CallRow{caller, called, line++});
    database.names[called - 1].status |= dbf::kCalledStatus;
  }
  return database;
}

}  // namespace kavx::testing
