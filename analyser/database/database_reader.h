#pragma once
// Reads a database written with -G back into the item tables and the source registry (-g), so
// that its files need not be scanned again; -touch refreshes the stored time stamps and sizes.

#include <cstdint>
#include <vector>

#include "analyser/analysis/item_tables.h"
#include "analyser/core/console.h"
#include "analyser/core/run_options.h"
#include "analyser/core/source_registry.h"
#include "dbf/dbf_table.h"
#include "platform/file_system.h"

namespace kav {

// The FS table may hold at most this many rows less one.
inline constexpr std::uint32_t kMaximumNameRows = 32767;

class DatabaseReader {
 public:
  DatabaseReader(const RunOptions& options, ItemTables& items, SourceRegistry& sources, Console& console,
                 platform::FileSystem& fileSystem, SourcePosition& position);

  // Returns only when the whole database was read; a table that cannot be opened or a row
  // that does not fit the others ends the run with the fatal stop.
  void readDatabase();

  // The first item, in bucket and chain order, with that FS row, or with a definition of that
  // FD row; the file of that FF row. None for a number that no row has.
  ItemRecord* findItemByNumber(std::int32_t number) const;
  ItemRecord* findDefinitionByNumber(std::int32_t number) const;
  SourceFileRecord* findFileByNumber(std::int32_t number) const;

  // Stores the file's present time stamp and size in its record and its FF row.
  void touchFileInformation(dbf::DbfTable& files, std::uint32_t row, SourceFileRecord& file);

 private:
  struct ReadingFailed {};

  void readFiles(dbf::DbfTable& files);
  std::vector<std::int32_t> readDefinitionNumbers(dbf::DbfTable& names);
  void readDefinitions(dbf::DbfTable& definitions, dbf::DbfTable& names, const std::vector<std::int32_t>& numbers);
  void readElements(dbf::DbfTable& elements);
  void checkUpToDate(dbf::DbfTable& files);
  void indexItems();
  // The reader's position stands in for the scan's, for the prefix of messages.
  void readAt(SourceFileRecord* file);
  void pollKeyboard();

  const RunOptions& options_;
  ItemTables& items_;
  SourceRegistry& sources_;
  Console& console_;
  platform::FileSystem& fileSystem_;
  SourcePosition& position_;
  // Row number to its file, item and definition, so that no lookup walks the tables.
  std::vector<SourceFileRecord*> filesByNumber_;
  std::vector<ItemRecord*> itemsByNumber_;
  std::vector<ItemRecord*> itemsByDefinitionNumber_;
};

}  // namespace kav
