/*
 * Scans a table record by record for a field that fits a text or a number. The four public
 * functions differ only in what they look for and where they start; search does the work. Its only
 * memory between calls is the table's current record.
 */
#include "navigator/record_search.h"

#include <string>

namespace kavn {

namespace {

// Holds either a text or a number; the field's type decides which is compared, so callers must use
// the overload that suits the field.
struct Wanted {
  std::string_view text;
  MatchMode mode = MatchMode::Exact;
  std::int32_t number = 0;
};

bool search(dbf::DbfTable& table, std::string_view field, Wanted wanted, std::uint32_t from) {
  const char type = dbf::fieldTypeOf(table, field);
  if (type != 'C' && type != 'N') return false;
  // Stored values come without trailing blanks, so a wanted "ab " could otherwise never equal
  // "ab".
  if (type == 'C')
    while (!wanted.text.empty() && wanted.text.back() == ' ') wanted.text.remove_suffix(1);
  const std::uint32_t count = dbf::recordCount(table);
  std::string value;
  for (std::uint32_t number = from; number <= count; ++number) {
    if (!dbf::readRecord(table, number)) return false;
    if (type == 'C') {
      dbf::getField(table, field, value);
      if (matches(value, wanted.text, wanted.mode)) return true;
    } else {
      std::int32_t stored = 0;
      dbf::getField(table, field, stored);
      if (stored == wanted.number) return true;
    }
  }
  return false;
}

}  // namespace

bool findFirst(dbf::DbfTable& table, std::string_view field, std::string_view text, MatchMode mode) {
  return search(table, field, Wanted{text, mode}, 1);
}

// After a hit in record 7 the search resumes at 8, provided the caller has not read another record
// of this table.
bool findNext(dbf::DbfTable& table, std::string_view field, std::string_view text, MatchMode mode) {
  return search(table, field, Wanted{text, mode}, table.currentRecordNumber + 1);
}

bool findFirst(dbf::DbfTable& table, std::string_view field, std::int32_t number) {
  return search(table, field, Wanted{{}, MatchMode::Exact, number}, 1);
}

bool findNext(dbf::DbfTable& table, std::string_view field, std::int32_t number) {
  return search(table, field, Wanted{{}, MatchMode::Exact, number}, table.currentRecordNumber + 1);
}

}  // namespace kavn
