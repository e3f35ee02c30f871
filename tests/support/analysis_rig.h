#pragma once
// The run's objects up to the analysis: item tables, timer and source reader.

#include <cstdint>
#include <string_view>

#include "analyser/analysis/item_tables.h"
#include "analyser/analysis/source_reader.h"
#include "analyser/core/run_timer.h"
#include "tests/support/rigs.h"

namespace kav::testing {

struct AnalysisRun : CoreRun {
  AnalysisRun(platform::Keyboard& keyboard, platform::FileSystem& fileSystem)
      : CoreRun(keyboard, fileSystem),
        items(console, options),
        reader(options, console, sources, position, items, timer) {}

  // A line of a source file, registered on first use.
  SourceSite at(std::string_view path, std::uint32_t line) { return SourceSite{&sources.FindOrAddSourceFile(path), line}; }
  // Where names of -D and -E lie.
  SourceSite userDefined() { return SourceSite{&sources.userDefinedPlace(), 0}; }

  ItemTables items;
  RunTimer timer;
  SourceReader reader;
};

using AnalysisRig = Rig<AnalysisRun>;

}  // namespace kav::testing
