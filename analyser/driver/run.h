#pragma once
// Everything one analyser run owns: options, console, source registry, item tables, timer and
// the open output files. Built by the run driver and handed to every stage by reference.

#include <array>
#include <cstdint>

#include "analyser/analysis/item_tables.h"
#include "analyser/analysis/source_reader.h"
#include "analyser/core/boxes.h"
#include "analyser/core/console.h"
#include "analyser/core/run_options.h"
#include "analyser/core/run_timer.h"
#include "analyser/core/source_registry.h"
#include "analyser/hypertext/html_pages.h"
#include "analyser/hypertext/rtf_topics.h"
#include "analyser/reports/report_context.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/streams.h"

namespace kav {

// The call tree of a large program is hundreds of megabytes: written in large pieces.
inline constexpr std::size_t kOutputBuffer = 1 << 20;
// How far the heap grows at once, on large pages (platform/memory.h): the tables of a program
// of megabytes fit in it.
inline constexpr std::size_t kHeapGrowth = std::size_t{16} << 20;
// The stack the run holds from its start (platform/memory.h): the walk of the call tree goes a
// frame of some 200 bytes deeper for each of up to 999 levels.
inline constexpr std::size_t kStackDepth = std::size_t{256} << 10;

struct RunOutputs {
  platform::OutputFile output;  // the output file, KAV.LST by default
  std::array<platform::OutputFile, kHtmlReportPageCount> html;
  platform::OutputFile rtf;

  platform::OutputFile* outputFile() { return output.isOpen() ? &output : nullptr; }
  // The files that are open, for the reports.
  OutputSet openFiles();
};

struct Run {
  Run(platform::Keyboard& keyboard, platform::FileSystem& fileSystem);

  platform::Keyboard& keyboard;
  platform::FileSystem& fileSystem;
  RunOptions options;
  SourcePosition position;
  Console console;
  Boxes boxes;
  SourceRegistry sources;
  ItemTables items;
  RunTimer timer;
  SourceReader reader;
  RunOutputs outputs;
  ContextNumbers contextNumbers;  // set once the item table is complete

  // What the report run reads and writes.
  ReportContext reportContext();
};

// What becomes of the run's tables at its end. A process that ends with the run leaves them to
// the system: freeing a large program's hundreds of thousands of records one by one takes
// longer than writing its summary.
enum class RunMemory { Release, LeaveToSystem };

// One whole run of the analyser over its command-line arguments; returns the exit status.
int RunAnalyser(std::vector<std::string> arguments, platform::Keyboard& keyboard, platform::FileSystem& fileSystem,
                RunMemory memory = RunMemory::Release);

}  // namespace kav
