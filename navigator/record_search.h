#pragma once
// The navigator's two record searches: find first tries the records from the first on, find
// next from the one after the current record. The first record that matches becomes the
// current one; a record that cannot be read, or the end of the table, fails the search.

#include <cstdint>
#include <string_view>

#include "dbf/dbf_table.h"
#include "navigator/pattern.h"

namespace kavn {

// A character field: its value, trailing blanks removed, against the text in the mode.
bool findFirst(dbf::DbfTable& table, std::string_view field, std::string_view text, MatchMode mode);
bool findNext(dbf::DbfTable& table, std::string_view field, std::string_view text, MatchMode mode);
// A numeric field: its value equal to the number.
bool findFirst(dbf::DbfTable& table, std::string_view field, std::int32_t number);
bool findNext(dbf::DbfTable& table, std::string_view field, std::int32_t number);

}  // namespace kavn
