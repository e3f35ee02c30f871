#include "analyser/reports/call_tree.h"

#include <algorithm>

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
    for (const Rendering& out : renderings_) {
      rows_.writeItemName(out, item, NameForm::Link);
      rows_.writeRelationsShown(out, item.definition->crossReference);
    }
  } else {
    writeDefiningAppearance(item);
  }
  if (!numbered && hasEntries(item) && !options_.f) {
    path_.assign(1, &item);
    onPath_ = {&item};
    level_ = 0;
    indentation_.levels[0] = {1, true};
    spacer_ = false;
    expand(item);
    path_.clear();
    onPath_.clear();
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

// The bars of the levels above stay as they are while one level's entries are written (only the
// expansion of a level changes its own flag), so each level builds its line start once.
void CallTreeWriter::prepareLineStart() {
  if (lineStarts_.size() <= static_cast<std::size_t>(level_)) lineStarts_.resize(level_ + 1);
  const char vertical = static_cast<char>(options_.treeCharacters[kVertical]);
  lineStarts_[level_].build(indentation_, level_, vertical, renderings_.size() > 1);
}

void CallTreeWriter::writeLineStart() {
  for (const Rendering& out : renderings_) rows_.writeLineStart(out, lineStarts_[level_]);
}

bool CallTreeWriter::hasDefinedShownEntry(const ItemRecord& item) const {
  for (std::size_t i = 0; i < entryCount(item); ++i) {
    const ItemRecord& entry = entryAt(item, i);
    if (entry.has(kDefinedStatus) && !state_.isIgnored(entry)) return true;
  }
  return false;
}

void CallTreeWriter::expand(ItemRecord& item) {
  prepareLineStart();
  const std::size_t count = entryCount(item);
  // Which entries are written, and which entries are the first to call their item.
  std::vector<char> shown(count), firstCall(count);
  std::unordered_set<const ItemRecord*> called;
  std::size_t lastShown = count;
  for (std::size_t i = 0; i < count; ++i) {
    ItemRecord& entry = entryAt(item, i);
    firstCall[i] = called.insert(&entry).second;
    bool skip = (options_.l && i + 1 < count && &entryAt(item, i + 1) == &entry) || (options_.l1 && !firstCall[i]) ||
                (options_.i && state_.isIgnored(entry)) || (options_.noundef && !entry.has(kDefinedStatus));
    shown[i] = !skip;
    if (shown[i]) lastShown = i;
  }
  // For the -l1 spacer: does a later entry call an item that no earlier entry called?
  std::vector<char> newCallLater(count + 1, 0);
  for (std::size_t i = count; i-- > 0;) newCallLater[i] = newCallLater[i + 1] || (i + 1 < count && firstCall[i + 1]);

  const char vertical = static_cast<char>(options_.treeCharacters[kVertical]);
  for (std::size_t i = 0; i < count; ++i) {
    if (!shown[i]) continue;
    ItemRecord& c = entryAt(item, i);
    writeLineStart();
    const bool last = i == lastShown;
    const std::uint16_t connectorColumn = indentation_.levels[level_].column;
    if (last) indentation_.levels[level_].more = false;
    for (const Rendering& out : renderings_) rows_.writeConnector(out, last, options_.treeCharacters);
    spacer_ = false;

    const bool recursive = onPath_.count(&c) != 0;
    if (c.definition->crossReference != 0 || recursive) {
      const unsigned number = c.definition->crossReference;
      for (const Rendering& out : renderings_) {
        rows_.writeItemName(out, c, NameForm::Link);
        if (recursive)
          rows_.writeRecursiveCall(out, number);
        else if (hasEntries(c))
          rows_.writeRelationsShown(out, number);
      }
      continue;
    }
    writeDefiningAppearance(c);
    if (!hasEntries(c) || level_ + 1 > options_.maxNestingLevel) continue;

    path_.push_back(&c);
    onPath_.insert(&c);
    ++level_;
    indentation_.levels[level_] = {static_cast<std::uint16_t>(connectorColumn + 3), true};
    expand(c);
    path_.pop_back();
    onPath_.erase(&c);
    indentation_.levels[level_].more = false;
    if (i + 1 < count) {
      bool spacerWanted;
      if (options_.l1)
        spacerWanted = newCallLater[i] != 0;
      else if (options_.noundef)
        spacerWanted = !spacer_ && hasDefinedShownEntry(c);
      else
        spacerWanted = true;
      if (spacerWanted) {
        console_.ReportText(state_.context.outputs.plain, indentation_.spacer(level_, vertical));
        spacer_ = true;
      }
    }
    --level_;
  }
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
  for (ItemRecord* item : state_.items) {
    state_.pollKeyboard();
    if (!isCandidate(*item)) continue;
    if (options_.S && !allOthers && !options_.searchNames.contains(item->name)) continue;
    if (state_.isIgnored(*item) || isPlaceholder(*item)) continue;
    if (options_.Q && !(options_.S && allOthers)) continue;
    writeTree(*item);
  }
}

}  // namespace kav
