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

  // The same tables and options, for work on a thread beside the run's: with a console, boxes
  // and a keyboard of its own, into the files given.
  ReportContext beside(Console& ownConsole, Boxes& ownBoxes, platform::Keyboard& ownKeyboard, OutputSet files) const {
    return ReportContext{options, items, sources, ownConsole, ownBoxes, ownKeyboard, timer, files, numbers};
  }
};

// What a report written on a thread beside the run's polls: never a key, the run's thread
// keeps the keyboard.
class NoKeys final : public platform::Keyboard {
 public:
  int readKey() override { return EndOfInput; }
  bool keyPending() override { return false; }
  void discardPending() override {}
};

}  // namespace kav
