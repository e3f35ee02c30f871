#include "analyser/reports/report_run.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analyser/reports/call_graph_files.h"
#include "analyser/database/database_writer.h"
#include "analyser/reports/call_tree.h"
#include "analyser/reports/caller_member.h"
#include "analyser/reports/index_pages.h"
#include "analyser/reports/plain_lists.h"
#include "analyser/reports/tags_file.h"
#include "analyser/reports/text_lists.h"
#include "platform/cores.h"

namespace kav {

namespace {

void flushAll(ReportContext& context) {
  const OutputSet& outputs = context.outputs;
  auto flush = [&context](platform::OutputFile* file) {
    if (file != nullptr && file->isOpen() && !file->flush()) context.console.DiskFullStop();
  };
  flush(outputs.plain);
  for (platform::OutputFile* page : outputs.html) flush(page);
  flush(outputs.rtf);
}

constexpr std::uint32_t kNoReportIndex = UINT32_MAX;

}  // namespace

void buildItemArray(ReportState& state, Callers callers) {
  // The first step of every report run: from here on the reports read the callers.
  if (callers == Callers::Settle) state.context.items.settleCallers();
  state.items.clear();
  state.items.reserve(state.context.items.itemCount());
  for (const auto& chain : state.context.items.buckets())
    for (ItemRecord* item : chain) {
      item->status |= item->definition->status;
      state.items.push_back(item);
    }
  state.rankStandardOrder();
  for (std::size_t i = 0; i < state.items.size(); ++i) state.items[i]->reportIndex = static_cast<std::uint32_t>(i);
  // Definitions shared by several names take the index of their first item.
  for (ItemRecord* item : state.items) item->definition->reportIndex = kNoReportIndex;
  state.definitionCount = 0;
  for (ItemRecord* item : state.items)
    if (item->definition->reportIndex == kNoReportIndex)
      item->definition->reportIndex = static_cast<std::uint32_t>(state.definitionCount++);
}

namespace {

// How often a body calls a definition: counted along a short body, and for a long one once
// into a table, so that a body of thousands of calls to thousands of functions is read once.
class BodyCalls {
 public:
  std::size_t count(const DefinitionRecord& body, const DefinitionRecord& called) {
    const std::vector<ElementRecord>& callees = body.callees;
    if (callees.size() <= kShortBody) {
      std::size_t calls = 0;
      // Most definitions have one name: the calls of it are those of that item, told apart
      // without reading the called items, which lie anywhere in memory.
      if (called.names.size() == 1) {
        const ItemRecord* const name = called.names.front();
        for (const ElementRecord& element : callees) calls += element.called == name;
      } else {
        for (const ElementRecord& element : callees) calls += element.called->definition == &called;
      }
      return calls;
    }
    auto [entry, added] = longBodies_.try_emplace(&body);
    if (added)
      for (const ElementRecord& element : callees) ++entry->second[element.called->definition];
    auto found = entry->second.find(&called);
    return found == entry->second.end() ? 0 : found->second;
  }

 private:
  static constexpr std::size_t kShortBody = 64;
  std::unordered_map<const DefinitionRecord*, std::unordered_map<const DefinitionRecord*, std::size_t>> longBodies_;
};

}  // namespace

void countCalls(ReportState& state, std::uint32_t part, std::uint32_t parts) {
  BodyCalls bodyCalls;
  state.clearMarks();
  auto isOurs = [part, parts](const DefinitionRecord& definition) { return definition.reportIndex % parts == part; };
  for (std::size_t i = 0; i < state.items.size(); ++i) {
    prefetchItemsAhead(state.items, i, [](const ItemRecord* ahead) { return ahead; });
    DefinitionRecord& definition = *state.items[i]->definition;
    if (state.visited(definition) || !isOurs(definition)) continue;
    const bool inGraph = definition.has(kDefinedStatus | kCalledStatus);
    if (inGraph) ++state.graphNodes;
    std::vector<CallerLink>& links = definition.callers;
    for (std::size_t i = 0; i < links.size(); ++i) {
      // The callers' bodies too, which the count reads.
      prefetchItemsAhead(links, i, [](const CallerLink& ahead) { return ahead.caller; });
      if (i + 2 < links.size()) __builtin_prefetch(links[i + 2].caller->definition->callees.data());
      CallerLink& link = links[i];
      if (inGraph) ++state.graphConnections;
      auto count = static_cast<std::uint16_t>(bodyCalls.count(*link.caller->definition, definition));
      link.calls = static_cast<std::uint16_t>(link.calls + count);
      definition.callsTo = static_cast<std::uint16_t>(definition.callsTo + count);
    }
    state.visited(definition) = 1;
  }
  for (std::size_t i = 0; i < state.items.size(); ++i) {
    prefetchItemsAhead(state.items, i, [](const ItemRecord* ahead) { return ahead; });
    DefinitionRecord& definition = *state.items[i]->definition;
    if (isOurs(definition) && definition.callsFrom == 0)
      definition.callsFrom = static_cast<std::uint16_t>(definition.callees.size());
  }
  state.clearMarks();
}

namespace {

// Depth-first over the callee lists; the visited mark tells that a definition is on the walk.
// An explicit stack keeps long call chains off the machine stack.
void walkDepths(ReportState& state, ItemRecord& start) {
  struct Frame {
    DefinitionRecord* definition;
    std::size_t next;
    std::uint16_t deepest;
  };
  std::vector<Frame> stack;
  state.visited(*start.definition) = 1;
  stack.push_back({start.definition, 0, 0});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const std::vector<ElementRecord>& callees = frame.definition->callees;
    if (frame.next == callees.size()) {
      DefinitionRecord* done = frame.definition;
      done->callDepth = static_cast<std::uint16_t>(frame.deepest + 1);
      state.visited(*done) = 0;
      stack.pop_back();
      if (!stack.empty()) stack.back().deepest = std::max(stack.back().deepest, done->callDepth);
      continue;
    }
    const std::size_t i = frame.next++;
    if (i + 1 < callees.size() && callees[i + 1].called == callees[i].called) continue;
    DefinitionRecord* called = callees[i].called->definition;
    if (state.visited(*called) && called->callDepth == 0) {
      called->callDepth = 2;
    } else if (called->callDepth == 0) {
      state.visited(*called) = 1;
      stack.push_back({called, 0, 0});
      continue;
    }
    frame.deepest = std::max(frame.deepest, called->callDepth);
  }
}

}  // namespace

void computeCallDepths(ReportState& state) {
  state.clearMarks();
  for (ItemRecord* item : state.items) item->definition->callDepth = item->definition->callees.empty() ? 1 : 0;
  for (ItemRecord* item : state.items)
    if (item->definition->callers.empty() && item->definition->callDepth == 0) walkDepths(state, *item);
  for (ItemRecord* item : state.items)
    if (item->definition->callDepth == 0) walkDepths(state, *item);
}

ItemRecord* topmostFunction(const ReportState& state) {
  ItemRecord* topmost = nullptr;
  std::uint16_t depth = 1;
  for (ItemRecord* item : state.items)
    if (item->definition->callDepth > depth) {
      topmost = item;
      depth = item->definition->callDepth;
    }
  return topmost;
}

namespace {

void writeIndexPages(ReportState& state) {
  writeNameIndexPage(state);
  writeIndexFramePage(state);
  writeFileIndexPage(state);
}

// The name index, the index frame and the file index on a thread of their own beside the
// cross reference page: the pages read the same tables and write none that another reads (the
// cross reference marks the definitions and counts their members, the file index marks the
// files). Each side keeps what it prints; the run's console prints the index pages' lines
// first, as one thread writing the pages in turn would.
void writeHypertextPages(ReportState& state) {
  ReportContext& context = state.context;
  const Rendering crossReference{OutputFlavour::Html, context.outputs.htmlPage(kCrossReferencePage)};
  state.sortStandard();
  if (platform::usableCores() < 2) {
    writeIndexPages(state);
    writeCallerMemberList(state, crossReference);
    return;
  }
  KeptConsole indexConsole(context.console), crossConsole(context.console);
  NoKeys noKeys;
  ReportContext indexContext = context.beside(indexConsole.console(), context.boxes, noKeys, context.outputs);
  ReportContext crossContext = context.beside(crossConsole.console(), context.boxes, context.keyboard, context.outputs);
  ReportState indexes(indexContext), crossState(crossContext);
  indexes.takeItemsOf(state);
  crossState.takeItemsOf(state);
  auto writeIndexes = [&indexes, &indexConsole] { indexConsole.run([&indexes] { writeIndexPages(indexes); }); };
  std::thread thread;
  try {
    thread = std::thread(writeIndexes);
  } catch (const std::system_error&) {
    writeIndexes();  // no thread to be had: in turn on this thread
  }
  crossConsole.run([&crossState, &crossReference] { writeCallerMemberList(crossState, crossReference); });
  if (thread.joinable()) thread.join();
  indexConsole.handOver();
  crossConsole.handOver();
}

// Whether the callers, the call counts and the depths can be had on a thread beside the walk of
// the call tree, which reads none of them: only the called-by tree reads the callers and the
// counts, -m+ starts from the deepest function, and -Q sorts the items as it walks them.
bool countsBesideTree(const RunOptions& options) {
  return !options.N && !options.R && !options.Q && !(options.m && options.startFunctionName[0] == '+') &&
         platform::usableCores() > 1;
}

// The callers settled, the calls counted and the depths measured on threads beside the run's,
// where countsBesideTree: the callers while the run's thread builds the item array (which reads
// none of them), the counts and the depths while it writes the call tree. The callers and the
// counts take longest: each of a few threads settles a part of the callers and counts a part of
// the definitions. Each has a state of its own, for its marks; the counts and the depths write
// fields of their own.
class CountsBeside {
  // The counts, in as many parts as threads count them: with fewer, the tree waits for them at
  // its end.
  static constexpr std::uint32_t kCountParts = 3;

 public:
  explicit CountsBeside(ReportState& state) : state_(state), depths_(state.context) {
    for (std::uint32_t part = 0; part < kCountParts; ++part) parts_.push_back(std::make_unique<Part>(state.context));
    try {
      for (std::uint32_t part = 0; part < kCountParts; ++part)
        parts_[part]->thread = std::thread([this, part] { count(part); });
      measuring_ = std::thread([this] { measure(); });
    } catch (const std::system_error&) {
      // No threads to be had: in turn.
      stop();
    }
  }
  ~CountsBeside() { stop(); }
  bool running() const { return measuring_.joinable(); }

  // The item array is built: the counts and the depths take it.
  void itemsBuilt() {
    for (const std::unique_ptr<Part>& part : parts_) part->counts.takeItemsOf(state_);
    depths_.takeItemsOf(state_);
    set(built_);
  }
  // Once they are done: what any threw is thrown here, the first part's first.
  void finish() {
    for (const std::unique_ptr<Part>& part : parts_) part->thread.join();
    measuring_.join();
    for (const std::unique_ptr<Part>& part : parts_)
      if (part->failure) std::rethrow_exception(part->failure);
    if (measureFailure_) std::rethrow_exception(measureFailure_);
    std::uint32_t nodes = 0;
    state_.graphConnections = 0;
    for (const std::unique_ptr<Part>& part : parts_) {
      nodes += part->counts.graphNodes;
      state_.graphConnections += part->counts.graphConnections;
    }
    state_.graphNodes = static_cast<std::uint16_t>(nodes);
  }

 private:
  struct Part {
    explicit Part(ReportContext& context) : counts(context) {}
    ReportState counts;
    std::thread thread;
    std::exception_ptr failure;
  };

  // Waits until the state is reached; false when the run's thread or a counting thread gave up.
  template <typename Reached>
  bool await(Reached reached) {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [&] { return stopped_ || reached(); });
    return !stopped_;
  }
  bool awaitItemsAndCallers() {
    return await([this] { return built_ && settledParts_ == kCountParts; });
  }
  // The first counting thread lays the callers out; then each settles its part of the callers
  // and, once all are settled and the items built, counts its part of the definitions.
  void count(std::uint32_t part) {
    try {
      if (part == 0) {
        layout_ = state_.context.items.layOutCallers();
        set(laidOut_);
      } else if (!await([this] { return laidOut_; })) {
        return;
      }
      settleAndCount(parts_[part]->counts, part);
    } catch (...) {
      failed(parts_[part]->failure);
    }
  }
  void settleAndCount(ReportState& counts, std::uint32_t part) {
    layout_.settle(part, kCountParts);
    bool last;
    {
      std::lock_guard<std::mutex> guard(lock_);
      last = ++settledParts_ == kCountParts;
      changed_.notify_all();
    }
    // Its memory goes back here, beside the run's thread, not when the counts are done with.
    if (last) layout_ = ItemTables::CallerLayout();
    if (awaitItemsAndCallers()) countCalls(counts, part, kCountParts);
  }
  // A counting thread failed, its part of the callers maybe unsettled: whatever waits for them
  // waits no more.
  void failed(std::exception_ptr& failure) {
    failure = std::current_exception();
    set(stopped_);
  }
  // The depths read the callers; what the measuring throws is kept for finish().
  void measure() {
    try {
      if (awaitItemsAndCallers()) computeCallDepths(depths_);
    } catch (...) {
      measureFailure_ = std::current_exception();
    }
  }
  // Sets a flag that the threads wait on.
  void set(bool& flag) {
    std::lock_guard<std::mutex> guard(lock_);
    flag = true;
    changed_.notify_all();
  }
  // What still waits gives up; what runs ends first.
  void stop() {
    set(stopped_);
    for (const std::unique_ptr<Part>& part : parts_)
      if (part->thread.joinable()) part->thread.join();
    if (measuring_.joinable()) measuring_.join();
  }

  ReportState& state_;
  std::vector<std::unique_ptr<Part>> parts_;
  ReportState depths_;
  std::thread measuring_;
  std::mutex lock_;
  std::condition_variable changed_;
  ItemTables::CallerLayout layout_;  // set before laidOut_, emptied once settled
  bool built_ = false, laidOut_ = false, stopped_ = false;
  std::uint32_t settledParts_ = 0;
  std::exception_ptr measureFailure_;
};

// The call tree, and the callers, counts and depths for the reports after it: beside the tree
// where the threads run, else in turn before it.
void writeCallTreeAndCounts(ReportState& state, CountsBeside* beside) {
  const RunOptions& options = state.context.options;
  if (beside == nullptr) {
    countCalls(state);
    computeCallDepths(state);
    if (state.startFunction == nullptr && options.m && options.startFunctionName[0] == '+')
      state.startFunction = topmostFunction(state);
    CallTreeWriter(state, options.R).writeCallTrees();
    return;
  }
  CallTreeWriter(state, options.R).writeCallTrees();
  beside->finish();
}

}  // namespace

void reportRun(ReportContext& context) {
  context.sources.NumberSourceFiles(context.console);
  if (context.items.itemCount() == 0) return;
  if (context.items.itemCount() >= kMaximumItems) {
    context.console.ScreenPrint("fatal error: function tree output impossible, too many objects\n");
    return;
  }
  ReportState state(context);
  const RunOptions& options = context.options;
  const OutputSet& outputs = context.outputs;
  if (options.m) state.startFunction = context.items.findItem(options.startFunctionName);
  std::optional<CountsBeside> counts;
  if (countsBesideTree(options)) {
    counts.emplace(state);
    if (!counts->running()) counts.reset();
  }
  buildItemArray(state, counts ? Callers::SettledLater : Callers::Settle);
  if (counts) counts->itemsBuilt();
  if (options.N) countCalls(state);

  if (!options.N) {
    writeCallTreeAndCounts(state, counts ? &*counts : nullptr);
    context.console.ReportPrint(outputs.plain, "\n");
    flushAll(context);

    if (outputs.rtf) {
      state.frames.endCallTreeTopic(context.outputs);
      writeFileTableTopic(state);
      writeCallerMemberList(state, {OutputFlavour::Rtf, outputs.rtf});
    }
    if (outputs.htmlPage(kCallTreePage)) writeHypertextPages(state);
    writePlainLists(state);
    flushAll(context);
  }

  // The files for other programs, also with -N.
  if (options.e) writeFormattedTextFiles(state);
  if (options.RATIONAL) writeCallGraphFiles(state);
  if (options.TAGS) writeTagsFile(state);
  // The database of -G comes last, once all files are flushed.
  if (options.G) {
    flushAll(context);
    context.timer.addTo(Phase::Output);
    state.sortStandard();
    writeDatabase(options, context.sources, context.console, state.items);
    context.timer.addTo(Phase::DatabaseWrite);
  }
}

}  // namespace kav
