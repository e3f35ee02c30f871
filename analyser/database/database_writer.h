#pragma once
// Stores the whole analysis in the four database tables (-G), with the two side files that
// record the run's options and source names.

#include <vector>

#include "analyser/analysis/item_tables.h"
#include "analyser/core/console.h"
#include "analyser/core/run_options.h"
#include "analyser/core/source_registry.h"

namespace kav {

// items: every item of the tables, in the standard order. Renumbers the source files, the
// items and the definitions, so the rows always follow that order. A table that cannot be
// created leaves the run without a database; a write that fails is the disk-full stop.
void writeDatabase(const RunOptions& options, SourceRegistry& sources, Console& console,
                   const std::vector<ItemRecord*>& items);

// The names of the two side files, formed from the base name as the tables' are.
inline constexpr const char* kOptionSideFileDefault = "ZORFX.CMD";
inline constexpr const char* kOptionSideFileSuffix = "FX.CMD";
inline constexpr const char* kSourceSideFileDefault = "ZORFX.SRC";
inline constexpr const char* kSourceSideFileSuffix = "FX.SRC";

// The option echo list ("-%s" a line) and the source echo list ("%s" a line) beside the tables.
void writeSideFiles(const RunOptions& options, Console& console);

}  // namespace kav
