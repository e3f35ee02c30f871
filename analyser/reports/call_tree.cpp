#include "analyser/reports/call_tree.h"

#include <algorithm>
#include <unordered_set>

#include "platform/dos_path.h"

namespace kav {

namespace {

constexpr const char* kRelatedOptions =
    "[related options: -defmacro -XLAMBDA -m -a -f -i -noundef -u -l -S -Q -D -E -d -F]\n\n";

}  // namespace

CallTreeWriter::CallTreeWriter(ReportState& state, bool reverse)
    : state_(state),
      console_(state.context.console),
      options_(state.context.options),
      rows_(state.rows),
      reverse_(reverse),
      renderings_(state.context.outputs.renderings(kCallTreePage)),
      lineStarts_(static_cast<char>(options_.treeCharacters[kVertical]), renderings_.size() > 1),
      heading_(state.context.boxes, state.context.console, state.context.outputs.plain,
               reverse ? "FUNCTION CALLED-BY HIERARCHY (option -R)" : "FUNCTION CALLTREE HIERARCHY", 2,
               reverse ? "writing function called-by hierarchy (option -R)\n" : "writing function calltree hierarchy\n") {}

std::size_t CallTreeWriter::entryCount(const ItemRecord& item) const {
  const DefinitionRecord& definition = *item.definition;
  return reverse_ ? definition.callers.size() : definition.callees.size();
}

ItemRecord& CallTreeWriter::entryAt(const ItemRecord& item, std::size_t index) const {
  const DefinitionRecord& definition = *item.definition;
  return reverse_ ? *definition.callers[index].caller : *definition.callees[index].called;
}

void CallTreeWriter::writeHeading() {
  if (!heading_.write()) return;
  console_.ReportPrint(state_.context.outputs.plain, "%s", kRelatedOptions);
  state_.frames.beginCallTree(state_.context.outputs);
}

void CallTreeWriter::writeTree(ItemRecord& item) {
  writeHeading();
  const bool numbered = item.definition->crossReference != 0;
  if (numbered) {
    for (const Rendering& out : renderings_) rows_.writeReference(out, item, ItemRows::TreeNote::RelationsShown);
  } else {
    writeDefiningAppearance(item);
  }
  if (!numbered && hasEntries(item) && !options_.f) {
    item.onTreePath = true;
    level_ = 0;
    indentation_.levels[0] = {1, true};
    lineStarts_.begin(indentation_);
    spacer_ = false;
    expand(item);
    item.onTreePath = false;
  }
  for (const Rendering& out : renderings_) rows_.writeTreeEnd(out);
}

void CallTreeWriter::writeDefiningAppearance(ItemRecord& item) {
  state_.numberItem(item);
  for (const Rendering& out : renderings_) {
    rows_.writeItemName(out, item, NameForm::Anchor);
    rows_.writeAttributes(out, item);
  }
}

void CallTreeWriter::writeLineStart() {
  const LineStart start = lineStarts_.at(indentation_, level_);
  for (const Rendering& out : renderings_) rows_.writeLineStart(out, start);
}

bool CallTreeWriter::hasDefinedShownEntry(const ItemRecord& item) const {
  for (std::size_t i = 0; i < entryCount(item); ++i) {
    const ItemRecord& entry = entryAt(item, i);
    if (entry.has(kDefinedStatus) && !state_.isIgnored(entry)) return true;
  }
  return false;
}

// Which entries of a list are written, whether each is the first of the list to call its item,
// and (for the -l1 spacer) whether a later entry calls an item that no earlier entry called. Kept
// for all open levels in one array, each level's marks after those of the levels above it.
std::size_t CallTreeWriter::markEntries(const ItemRecord& item) {
  const std::size_t count = entryCount(item);
  const std::size_t base = marks_.size();
  marks_.resize(base + count);
  EntryMarks* marks = marks_.data() + base;
  if (options_.l1) {
    std::unordered_set<const ItemRecord*> called;
    for (std::size_t i = 0; i < count; ++i) marks[i].firstCall = called.insert(&entryAt(item, i)).second;
    bool newLater = false;
    for (std::size_t i = count; i-- > 0;) {
      marks[i].newCallLater = newLater;
      newLater = newLater || marks[i].firstCall;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    const ItemRecord& entry = entryAt(item, i);
    // The entries' items lie anywhere in memory, and the loop that writes them reads each.
    __builtin_prefetch(&entry);
    const bool skip = (options_.l && i + 1 < count && &entryAt(item, i + 1) == &entry) ||
                      (options_.l1 && !marks[i].firstCall) || (options_.i && state_.isIgnored(entry)) ||
                      (options_.noundef && !entry.has(kDefinedStatus));
    marks[i].shown = !skip;
  }
  return base;
}

void CallTreeWriter::expand(ItemRecord& item) {
  const std::size_t count = entryCount(item);
  const std::size_t base = markEntries(item);
  std::size_t lastShown = count;
  for (std::size_t i = 0; i < count; ++i)
    if (marks_[base + i].shown) lastShown = i;

  for (std::size_t i = 0; i < count; ++i) {
    // What the next entry reads, its item having come: its definition and its name.
    if (i + 1 < count) {
      const ItemRecord& next = entryAt(item, i + 1);
      __builtin_prefetch(next.definition);
      __builtin_prefetch(next.name.data());
    }
    if (!marks_[base + i].shown) continue;
    ItemRecord& c = entryAt(item, i);
    writeLineStart();
    const bool last = i == lastShown;
    const std::uint16_t connectorColumn = indentation_.levels[level_].column;
    if (last) indentation_.levels[level_].more = false;
    for (const Rendering& out : renderings_) rows_.writeConnector(out, last, options_.treeCharacters);
    spacer_ = false;

    // An item on the path is numbered already.
    if (c.definition->crossReference != 0) {
      const ItemRows::TreeNote note = c.onTreePath ? ItemRows::TreeNote::RecursiveCall
                                      : hasEntries(c) ? ItemRows::TreeNote::RelationsShown
                                                      : ItemRows::TreeNote::None;
      for (const Rendering& out : renderings_) rows_.writeReference(out, c, note);
      continue;
    }
    writeDefiningAppearance(c);
    if (!hasEntries(c) || level_ + 1 > options_.maxNestingLevel) continue;

    c.onTreePath = true;
    ++level_;
    indentation_.levels[level_] = {static_cast<std::uint16_t>(connectorColumn + 3), true};
    lineStarts_.enter(indentation_, level_);
    expand(c);
    c.onTreePath = false;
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
        console_.ReportText(state_.context.outputs.plain, lineStarts_.spacer(indentation_, level_));
        spacer_ = true;
      }
    }
    --level_;
  }
  marks_.resize(base);
}

bool CallTreeWriter::isCandidate(const ItemRecord& item) const {
  const bool numbered = item.definition->crossReference != 0;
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
        state_.pollKeyboard();
        if (item->definition->file != file || item->definition->crossReference != 0) continue;
        if (!item->has(kDefinedStatus) || state_.isIgnored(*item) || isPlaceholder(*item)) continue;
        writeTree(*item);
      }
    }
  }
  state_.sortStandard();
}

void CallTreeWriter::writeCallTrees() {
  if (options_.Q) writeStartFunctionsOfFiles();
  if (options_.S)
    for (const std::string& name : options_.searchNames.entries())
      if (ItemRecord* item = state_.context.items.findItem(name)) writeTree(*item);
  ItemRecord* start = state_.startFunction;
  if (options_.m && !reverse_ && !options_.Q && start != nullptr && !state_.isIgnored(*start) && !isPlaceholder(*start)) {
    writeTree(*start);
    if (state_.items.size() == 1) return;
  }
  const bool allOthers = options_.searchNames.contains("+");
  for (std::size_t i = 0; i < state_.items.size(); ++i) {
    state_.pollKeyboard();
    prefetchItemsAhead(state_.items, i, [](const ItemRecord* ahead) { return ahead; });
    ItemRecord* item = state_.items[i];
    if (!isCandidate(*item)) continue;
    if (options_.S && !allOthers && !options_.searchNames.contains(item->name)) continue;
    if (state_.isIgnored(*item) || isPlaceholder(*item)) continue;
    if (options_.Q && !(options_.S && allOthers)) continue;
    writeTree(*item);
  }
}

}  // namespace kav
