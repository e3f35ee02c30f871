#pragma once
// Everything one analyser run owns: options, console, source registry, item tables, timer and
// the open output files. Built by the run driver and handed to every stage by reference.

#include <array>
#include <cstdint>

#include "analyser/analysis/item_tables.h"
#include "analyser/analysis/source_reader.h"
#include "analyser/run/boxes.h"
#include "analyser/run/console.h"
#include "analyser/run/run_options.h"
#include "analyser/run/run_timer.h"
#include "analyser/run/source_list.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/streams.h"

namespace kav {

inline constexpr std::size_t kOutputBuffer = 20000;

struct RunOutputs {
  platform::OutputFile output;  // the output file, KAV.LST by default
  std::array<platform::OutputFile, 4> html;
  platform::OutputFile rtf;

  platform::OutputFile* outputFile() { return output.isOpen() ? &output : nullptr; }
  platform::OutputFile* htmlPage(HtmlPage page) { return html[page].isOpen() ? &html[page] : nullptr; }
  platform::OutputFile* rtfFile() { return rtf.isOpen() ? &rtf : nullptr; }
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
  // Context number bases of the help file: X is the smallest multiple of 1000 above the item count.
  std::uint32_t contextX = 0;
  std::uint32_t contextX2 = 0;
};

// One whole run of the analyser over its command-line arguments; returns the exit status.
int RunAnalyser(std::vector<std::string> arguments, platform::Keyboard& keyboard, platform::FileSystem& fileSystem);

}  // namespace kav
