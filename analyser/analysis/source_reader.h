#pragma once
// Reading the sources: one scan of one file, the second pass over every registered file, and
// the names that the -E and -D options declare before the first pass.

#include <string>

#include "analyser/analysis/item_tables.h"
#include "analyser/analysis/scanner.h"
#include "analyser/core/console.h"
#include "analyser/core/run_options.h"
#include "analyser/core/run_timer.h"
#include "analyser/core/source_registry.h"
#include "platform/file_system.h"

namespace kav {

class SourceReader {
 public:
  SourceReader(const RunOptions& options, Console& console, platform::FileSystem& fileSystem,
               SourceRegistry& sources, SourcePosition& position, ItemTables& items, RunTimer& timer);

  // One scan of one file: definitions when the file was not read yet, else bodies.
  void scanSourceFile(std::string path);
  // Scans every registered file again, in registration order.
  void passTwo();
  // The -E names, as functions of the user-defined place.
  void declareExternals(NameList& externalNames);
  // A -D definition name1=name2: name1 shares the definition of name2.
  void linkDefinition(const std::string& name1, const std::string& name2);

  // Scans a text as if it were the file at the current position (for tests).
  void scanText(std::string text, bool firstScan);

 private:
  void scan(ByteSource& source, SourceFileRecord& record, bool firstScan);
  // Where the names of -D and -E lie: the user-defined place, line 0.
  SourceSite userDefinedSite();

  const RunOptions& options_;
  Console& console_;
  platform::FileSystem& fileSystem_;
  SourceRegistry& sources_;
  SourcePosition& position_;
  ItemTables& items_;
  RunTimer& timer_;
  std::uint16_t lambdaCounter_ = 0;
  // The text of the file being scanned; its memory serves every file of the run.
  SourceText text_;
};

}  // namespace kav
