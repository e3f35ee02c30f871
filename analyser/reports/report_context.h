#pragma once
// What a report reads and writes: the options, the tables, the console and the boxes, the
// keyboard it polls, the files of its renderings and the context numbers of the help file.

#include "analyser/analysis/item_tables.h"
#include "analyser/core/boxes.h"
#include "analyser/core/console.h"
#include "analyser/core/run_options.h"
#include "analyser/core/run_timer.h"
#include "analyser/core/source_registry.h"
#include "analyser/hypertext/renderings.h"
#include "analyser/hypertext/rtf_topics.h"
#include "platform/keyboard.h"

namespace kav {

struct ReportContext {
  const RunOptions& options;
  ItemTables& items;
  SourceRegistry& sources;
  Console& console;
  Boxes& boxes;
  platform::Keyboard& keyboard;
  RunTimer& timer;
  OutputSet outputs;
  ContextNumbers numbers;
};

}  // namespace kav
