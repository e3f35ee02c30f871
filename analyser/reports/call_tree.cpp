#include "analyser/reports/call_tree.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <unordered_set>

#include "platform/cores.h"
#include "platform/dos_path.h"

namespace kav {

namespace {

// Threads beside the walk that format its plain rows and copy them into the file: a few keep
// up with it.
constexpr unsigned kTreeFormatters = 4;

// How many entries of a list ahead the walk fetches the entries of each.
constexpr std::size_t kEntriesAhead = 2;

using Step = CallTreeRows::Step;

constexpr const char* kRelatedOptions =
    "[related options: -defmacro -XLAMBDA -m -a -f -i -noundef -u -l -S -Q -D -E -d -F]\n\n";

}  // namespace

// What the two walks share: how many functions the plain walk has numbered, whether its heading
// (and with it the console line) is out, and whether it has ended.
struct CallTreeWriter::Pace {
  std::atomic<std::uint16_t> numbered{0};
  std::atomic<bool> headingWritten{false};
  std::atomic<bool> ended{false};
  std::atomic<bool> failed{false};  // the other walk stops too, at its next function
  std::vector<ItemRows::LinkedFile> linkedFiles;  // noted by the walk of the pages
};

namespace {

// The walk of the pages stops when the plain walk did not get as far.
struct WalkStopped {};

std::vector<Rendering> renderingsOf(const OutputSet& outputs, bool pages, bool plain) {
  std::vector<Rendering> chosen;
  for (const Rendering& out : outputs.renderings(kCallTreePage))
    if (out.flavour == OutputFlavour::Plain ? plain : pages) chosen.push_back(out);
  return chosen;
}

bool anyMarked(const std::vector<Rendering>& renderings) {
  return std::any_of(renderings.begin(), renderings.end(),
                     [](const Rendering& out) { return out.flavour != OutputFlavour::Plain; });
}

// Waits for a count the other thread sets, spinning a while and then giving the core away;
// false when the other thread ends without reaching it.
template <typename Reached>
bool awaitPace(Reached reached, const std::atomic<bool>& ended) {
  for (unsigned round = 0;; ++round) {
    if (reached()) return true;
    if (ended.load(std::memory_order_acquire)) return reached();
    if (round < 1024)
      platform::pauseWhileSpinning();
    else
      std::this_thread::yield();
  }
}

}  // namespace

CallTreeWriter::CallTreeWriter(ReportState& state, bool reverse)
    : CallTreeWriter(state, reverse, Walk::All, state.context.console, nullptr, nullptr) {}

CallTreeWriter::CallTreeWriter(ReportState& state, bool reverse, Walk walk, Console& walkConsole, Pace* pace,
                               CallTreeGraph* graph)
    : state_(state),
      console_(state.context.console),
      walkConsole_(walkConsole),
      options_(state.context.options),
      reverse_(reverse),
      walk_(walk),
      pace_(pace),
      graph_(graph != nullptr ? *graph : ownGraph_.emplace(state.items, state.definitionCount, reverse)),
      rows_(walkConsole, state.context.numbers),
      renderings_(renderingsOf(state.context.outputs, walk != Walk::Plain, walk != Walk::Pages)),
      lineStarts_(static_cast<char>(options_.treeCharacters[kVertical]), anyMarked(renderings_)),
      marksEntries_(options_.l || options_.l1 || options_.i || options_.noundef),
      onPath_(state.items.size(), 0),
      heading_(state.context.boxes, state.context.console, state.context.outputs.plain,
               reverse ? "FUNCTION CALLED-BY HIERARCHY (option -R)" : "FUNCTION CALLTREE HIERARCHY", 2,
               reverse ? "writing function called-by hierarchy (option -R)\n" : "writing function calltree hierarchy\n") {
  if (walk_ == Walk::Pages) rows_.noteLinkedFilesIn(&pace_->linkedFiles);
}

void CallTreeWriter::writeHeading() {
  if (walk_ == Walk::Pages) {
    if (pagesBegun_) return;
    pagesBegun_ = true;
    // The console line of the heading waits for the files it watches, these pages among them.
    if (!awaitPace([this] { return pace_->headingWritten.load(std::memory_order_acquire); }, pace_->ended))
      throw WalkStopped{};
    ReportFrames(walkConsole_, state_.context.numbers).beginCallTree(state_.context.outputs);
    return;
  }
  if (!heading_.write()) return;
  console_.ReportPrint(state_.context.outputs.plain, "%s", kRelatedOptions);
  if (walk_ == Walk::All) state_.frames.beginCallTree(state_.context.outputs);
  if (pace_) pace_->headingWritten.store(true, std::memory_order_release);
}

bool CallTreeWriter::isNumbered(Index item) {
  if (walk_ != Walk::Pages) return graph_.numberOf(item) != 0;
  // Numbered before this point of the walk: by one of the functions met so far, which the
  // plain walk numbered in the same order.
  if (!awaitPace([this] { return pace_->numbered.load(std::memory_order_acquire) >= met_; }, pace_->ended))
    throw WalkStopped{};
  const unsigned number = graph_.numberOf(item);
  return number != 0 && number <= met_;
}

void CallTreeWriter::pollKeyboard() {
  if (walk_ != Walk::Pages) state_.pollKeyboard();
}

void CallTreeWriter::writeTree(Index item) {
  writeHeading();
  const bool numbered = isNumbered(item);
  if (numbered) {
    writeReference(item, ItemRows::TreeNote::RelationsShown, RowStart{});
  } else {
    writeDefiningAppearance(item, RowStart{});
  }
  if (!numbered && graph_.hasEntries(item) && !options_.f) {
    onPath_[item] = 1;
    level_ = 0;
    indentation_.levels[0] = {1, true};
    changeLines(TreeLineStarts::begins(indentation_));
    spacer_ = false;
    expand(item);
    onPath_[item] = 0;
  }
  writeTreeEnd();
}

void CallTreeWriter::writeDefiningAppearance(Index index, RowStart start) {
  std::uint16_t number;
  if (walk_ == Walk::Pages) {
    // The plain walk numbers it: its number is the count of functions met.
    number = ++met_;
    if (!awaitPace([this] { return pace_->numbered.load(std::memory_order_acquire) >= met_; }, pace_->ended))
      throw WalkStopped{};
  } else {
    if (pace_ && pace_->failed.load(std::memory_order_relaxed)) throw WalkStopped{};
    number = state_.countFunctionLine();
    // Beside the walk, the row's formatter stores the number into the definition: a line that
    // the counting threads write as well, which the walk would wait to take over.
    if (rowsBeside_ == nullptr) ReportState::storeNumber(graph_.item(index), number);
    graph_.setNumber(index, number);
    if (pace_) pace_->numbered.store(number, std::memory_order_release);
  }
  writeEntryRow(Step::row(index, number, start.length, start.last, true));
}

bool CallTreeWriter::formatsBeside() const {
  return walk_ != Walk::Pages && renderings_.size() == 1 && renderings_[0].flavour == OutputFlavour::Plain &&
         platform::usableCores() > 1;
}

template <typename Write>
void CallTreeWriter::writeRow(CallTreeRows::Step step, Write write) {
  if (rowsBeside_ != nullptr)
    rowsBeside_->add(step);
  else
    for (const Rendering& out : renderings_) write(out);
}

void CallTreeWriter::writeReference(Index index, ItemRows::TreeNote note, RowStart start) {
  writeEntryRow(Step::row(index, graph_.numberOf(index), start.length, start.last, false, note));
}

void CallTreeWriter::writeEntryRow(Step step) {
  writeRow(step, [&](const Rendering& out) {
    CallTreeRows::writeRow(rows_, out, step, graph_, lineStarts_, options_.treeCharacters);
  });
}

void CallTreeWriter::writeTreeEnd() {
  writeRow(Step::treeEnd(), [&](const Rendering& out) { rows_.writeTreeEnd(out); });
}

CallTreeWriter::RowStart CallTreeWriter::rowStart(bool last) {
  // A row begins: where formatting the rows beside the walk does not pay, the walk writes them.
  if (rowsBeside_ != nullptr && !rowsBeside_->paying()) {
    rowsBeside_->finish();
    rowsBeside_ = nullptr;
  }
  return RowStart{TreeLineStarts::lengthAt(indentation_, level_), last};
}

std::string_view CallTreeWriter::changeLines(const TreeLineStarts::Change& change) {
  // Noted first: a part that begins with it starts from the line before it.
  if (rowsBeside_ != nullptr) rowsBeside_->add(Step::lineChange(change));
  return lineStarts_.apply(change);
}

void CallTreeWriter::writeSpacer() {
  // The pages have no spacer lines, but the line starts change with them. The formatters
  // beside the walk write the spacer as they make its change.
  const std::string_view spacer = changeLines(TreeLineStarts::spacerOf(indentation_, level_));
  if (walk_ != Walk::Pages && rowsBeside_ == nullptr) walkConsole_.ReportText(state_.context.outputs.plain, spacer);
}

bool CallTreeWriter::hasDefinedShownEntry(Index item) const {
  for (const Index index : graph_.entriesOf(item)) {
    const ItemRecord& entry = graph_.item(index);
    if (entry.has(kDefinedStatus) && !state_.isIgnored(entry)) return true;
  }
  return false;
}

// Which entries of a list are written, whether each is the first of the list to call its item,
// and (for the -l1 spacer) whether a later entry calls an item that no earlier entry called. Kept
// for all open levels in one array, each level's marks after those of the levels above it.
std::size_t CallTreeWriter::markEntries(std::span<const Index> entries) {
  const std::size_t count = entries.size();
  const std::size_t base = marks_.size();
  marks_.resize(base + count);
  EntryMarks* marks = marks_.data() + base;
  if (options_.l1) {
    std::unordered_set<Index> called;
    for (std::size_t i = 0; i < count; ++i) marks[i].firstCall = called.insert(entries[i]).second;
    bool newLater = false;
    for (std::size_t i = count; i-- > 0;) {
      marks[i].newCallLater = newLater;
      newLater = newLater || marks[i].firstCall;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    const bool skip = (options_.l && i + 1 < count && entries[i + 1] == entries[i]) ||
                      (options_.l1 && !marks[i].firstCall) ||
                      (options_.i && state_.isIgnored(graph_.item(entries[i]))) ||
                      (options_.noundef && !graph_.item(entries[i]).has(kDefinedStatus));
    marks[i].shown = !skip;
  }
  return base;
}

void CallTreeWriter::expand(Index item) {
  const std::span<const Index> entries = graph_.entriesOf(item);
  const std::size_t count = entries.size();
  const std::size_t base = marksEntries_ ? markEntries(entries) : 0;
  auto shown = [&](std::size_t i) { return !marksEntries_ || marks_[base + i].shown; };
  std::size_t lastShown = count;
  for (std::size_t i = count; i-- > 0;)
    if (shown(i)) {
      lastShown = i;
      break;
    }

  for (std::size_t i = 0; i < count; ++i) {
    // An entry met for the first time is expanded next: its list lies anywhere in the graph's.
    if (i + kEntriesAhead < count) graph_.prefetchEntries(entries[i + kEntriesAhead]);
    if (!shown(i)) continue;
    const Index c = entries[i];
    const RowStart start = rowStart(i == lastShown);
    const std::uint16_t connectorColumn = indentation_.levels[level_].column;
    if (start.last) indentation_.levels[level_].more = false;
    spacer_ = false;

    // An item on the path is numbered already.
    if (isNumbered(c)) {
      const ItemRows::TreeNote note = onPath_[c] ? ItemRows::TreeNote::RecursiveCall
                                      : graph_.hasEntries(c) ? ItemRows::TreeNote::RelationsShown
                                                             : ItemRows::TreeNote::None;
      writeReference(c, note, start);
      continue;
    }
    writeDefiningAppearance(c, start);
    if (!graph_.hasEntries(c) || level_ + 1 > options_.maxNestingLevel) continue;

    onPath_[c] = 1;
    ++level_;
    indentation_.levels[level_] = {static_cast<std::uint16_t>(connectorColumn + 3), true};
    changeLines(TreeLineStarts::enters(indentation_, level_));
    expand(c);
    onPath_[c] = 0;
    indentation_.levels[level_].more = false;
    if (i + 1 < count) {
      bool spacerWanted;
      if (options_.l1)
        spacerWanted = marks_[base + i].newCallLater;
      else if (options_.noundef)
        spacerWanted = !spacer_ && hasDefinedShownEntry(c);
      else
        spacerWanted = true;
      if (spacerWanted) {
        writeSpacer();
        spacer_ = true;
      }
    }
    --level_;
  }
  if (marksEntries_) marks_.resize(base);
}

bool CallTreeWriter::isCandidate(Index index) {
  const ItemRecord& item = graph_.item(index);
  const bool numbered = isNumbered(index);
  if (options_.a) return true;
  if (!numbered && item.has(kDefinedStatus)) return true;
  if (reverse_ && item.definition->callsTo > 0) return true;
  if (options_.noundef && item.has(kDefinedStatus)) return true;
  return false;
}

void CallTreeWriter::writeStartFunctionsOfFiles() {
  for (const std::string& entry : options_.dumpFileNames.entries()) {
    auto [directoryPart, filePart] = platform::splitDirectory(platform::foldSlashes(platform::upperAscii(entry)));
    for (SourceFileRecord* file : state_.context.sources.records()) {
      if (file->isUserDefinedPlace() || file->functionCount < 1 || file->name != filePart) continue;
      if (!directoryPart.empty() && file->directory != directoryPart) continue;
      state_.sortBy([](const ItemRecord& item) { return item.definition->line; });
      for (ItemRecord* item : state_.items) {
        pollKeyboard();
        if (item->definition->file != file || isNumbered(item->reportIndex)) continue;
        if (!item->has(kDefinedStatus) || state_.isIgnored(*item) || isPlaceholder(*item)) continue;
        writeTree(item->reportIndex);
      }
    }
  }
  state_.sortStandard();
}

void CallTreeWriter::writeCallTrees() {
  // -Q sorts the items while it walks them.
  if (renderings_.size() > 1 && !options_.Q && platform::usableCores() > 1)
    writeBothWalks();
  else
    writeTrees();
}

void CallTreeWriter::writeBothWalks() {
  Pace pace;
  // Each walk keeps what it would print (a disk-full stop), for the run's console.
  KeptConsole plainConsole(console_), pagesConsole(console_);
  CallTreeWriter plain(state_, reverse_, Walk::Plain, plainConsole.console(), &pace, &graph_);
  CallTreeWriter pages(state_, reverse_, Walk::Pages, pagesConsole.console(), &pace, &graph_);
  auto walk = [&pace](CallTreeWriter& writer, KeptConsole& console) {
    console.run([&writer] {
      try {
        writer.writeTrees();
      } catch (const WalkStopped&) {
        // The other walk failed, or ended before this one got as far: its failure is the run's.
      }
    });
    if (console.failed()) pace.failed.store(true, std::memory_order_relaxed);
  };
  std::thread thread;
  try {
    thread = std::thread(walk, std::ref(pages), std::ref(pagesConsole));
  } catch (const std::system_error&) {
    // No thread to be had: the pages follow the plain text on this thread.
  }
  const bool onThread = thread.joinable();
  walk(plain, plainConsole);
  pace.ended.store(true, std::memory_order_release);
  if (onThread)
    thread.join();
  else if (!plainConsole.failed())
    walk(pages, pagesConsole);
  // A failure of the plain text comes first, as in one walk for both.
  plainConsole.handOver();
  pagesConsole.handOver();
  for (const auto& [file, mark] : pace.linkedFiles) file->marks |= mark;
}

void CallTreeWriter::writeTrees() {
  std::optional<CallTreeRows> beside;
  if (formatsBeside()) {
    const unsigned threads = std::min(platform::usableCores() - 1, kTreeFormatters);
    beside.emplace(walkConsole_, renderings_[0].file, state_.context.numbers, options_.treeCharacters, graph_,
                   lineStarts_, threads);
    if (beside->formatting()) rowsBeside_ = &*beside;
  }
  struct Ended {
    CallTreeRows*& rows;
    ~Ended() { rows = nullptr; }
  } ended{rowsBeside_};
  walkTrees();
  if (rowsBeside_ != nullptr) rowsBeside_->finish();
}

void CallTreeWriter::walkTrees() {
  if (options_.Q) writeStartFunctionsOfFiles();
  if (options_.S)
    for (const std::string& name : options_.searchNames.entries())
      if (ItemRecord* item = state_.context.items.findItem(name)) writeTree(item->reportIndex);
  ItemRecord* start = state_.startFunction;
  if (options_.m && !reverse_ && !options_.Q && start != nullptr && !state_.isIgnored(*start) && !isPlaceholder(*start)) {
    writeTree(start->reportIndex);
    if (state_.items.size() == 1) return;
  }
  const bool allOthers = options_.searchNames.contains("+");
  for (std::size_t i = 0; i < state_.items.size(); ++i) {
    pollKeyboard();
    prefetchItemsAhead(state_.items, i, [](const ItemRecord* ahead) { return ahead; });
    ItemRecord* item = state_.items[i];
    if (!isCandidate(item->reportIndex)) continue;
    if (options_.S && !allOthers && !options_.searchNames.contains(item->name)) continue;
    if (state_.isIgnored(*item) || isPlaceholder(*item)) continue;
    if (options_.Q && !(options_.S && allOthers)) continue;
    writeTree(item->reportIndex);
  }
}

}  // namespace kav
