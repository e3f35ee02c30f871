#include "analyser/reports/call_tree.h"

#include <algorithm>

#include "platform/dos_path.h"

namespace kav {

namespace {

constexpr const char* kRelatedOptions =
    "[related options: -defmacro -XLAMBDA -m -a -f -i -noundef -u -l -S -Q -D -E -d -F]\n\n";
constexpr const char* kRelationsShown = "  ...relations shown at (%u)";
constexpr const char* kRecursiveCall = "  ...recursive call";

}  // namespace

// Columns grow by three from level to level, so each level's bar stands at its own column.
std::string Indentation::lineStart(int level, char vertical) const {
  std::string line(1 + levels[level].column, ' ');
  line[0] = '\n';
  for (int k = 0; k < level; ++k)
    if (levels[k].more) line[1 + levels[k].column] = vertical;
  return line;
}

std::string Indentation::spacer(int level, char vertical) const {
  int deepest = 0;
  for (int k = level; k > 0; --k)
    if (levels[k].more) {
      deepest = k;
      break;
    }
  std::string line(2 + levels[deepest].column, ' ');
  line[0] = '\n';
  for (int k = 0; k <= deepest; ++k)
    if (levels[k].more) line[1 + levels[k].column] = vertical;
  return line;
}

CallTreeWriter::CallTreeWriter(ReportState& state, bool reverse)
    : state_(state), console_(state.run.console), options_(state.run.options), writer_(state), reverse_(reverse) {
  RunOutputs& outputs = state.run.outputs;
  renderings_.push_back({OutputFlavour::Plain, outputs.outputFile()});
  if (outputs.htmlPage(kCallTreePage)) renderings_.push_back({OutputFlavour::Html, outputs.htmlPage(kCallTreePage)});
  if (outputs.rtfFile()) renderings_.push_back({OutputFlavour::Rtf, outputs.rtfFile()});
}

std::size_t CallTreeWriter::entryCount(const ItemRecord& item) const {
  const DefinitionRecord& definition = *item.definition;
  return reverse_ ? definition.callers.size() : definition.callees.size();
}

ItemRecord& CallTreeWriter::entryAt(const ItemRecord& item, std::size_t index) const {
  const DefinitionRecord& definition = *item.definition;
  return reverse_ ? *definition.callers[index].caller : *definition.callees[index].called;
}

void CallTreeWriter::writeHeading() {
  headingWritten_ = true;
  platform::OutputFile* out = state_.run.outputs.outputFile();
  state_.run.boxes.BoxedHeading(out, reverse_ ? "FUNCTION CALLED-BY HIERARCHY (option -R)" : "FUNCTION CALLTREE HIERARCHY",
                                kCentred, 1, 2);
  console_.ReportPrint(out, "%s", kRelatedOptions);
  console_.ProgressPrint("writing function %s\n", reverse_ ? "called-by hierarchy (option -R)" : "calltree hierarchy");
}

void CallTreeWriter::writeNote(const Rendering& out, const char* text, unsigned number) {
  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(out.file, text, number);
      break;
    case OutputFlavour::Html:
      console_.ReportPrint(out.file, "<I>");
      console_.ReportPrint(out.file, text, number);
      console_.ReportPrint(out.file, "</I>");
      break;
    case OutputFlavour::Rtf:
      console_.ReportPrint(out.file, "{");
      console_.ReportPrint(out.file, text, number);
      console_.ReportPrint(out.file, "}");
      break;
  }
}

void CallTreeWriter::writeRecursionNote(const Rendering& out, unsigned number) {
  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(out.file, "%s", kRecursiveCall);
      console_.ReportPrint(out.file, " of (%u)", number);
      break;
    case OutputFlavour::Html:
      console_.ReportPrint(out.file, "<I>");
      console_.ReportPrint(out.file, "%s", kRecursiveCall);
      console_.ReportPrint(out.file, " of (%u)", number);
      console_.ReportPrint(out.file, "</I>");
      break;
    case OutputFlavour::Rtf:
      console_.ReportPrint(out.file, "{");
      console_.ReportPrint(out.file, "%s", kRecursiveCall);
      console_.ReportPrint(out.file, "}");
      console_.ReportPrint(out.file, "{ of (%u)}", number);
      break;
  }
}

void CallTreeWriter::writeTree(ItemRecord& item) {
  if (!headingWritten_) writeHeading();
  const bool numbered = item.definition->crossReference != 0;
  for (const Rendering& out : renderings_) {
    if (numbered) {
      writer_.writeItemName(out, item, false);
      writeNote(out, kRelationsShown, item.definition->crossReference);
    } else {
      writer_.writeItemName(out, item, out.flavour != OutputFlavour::Plain);
      writer_.writeAttributes(out, item);
    }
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
  for (const Rendering& out : renderings_)
    console_.ReportPrint(out.file, "%s", out.flavour == OutputFlavour::Rtf ? "{\n\\par}{\n\\par}" : "\n\n");
}

void CallTreeWriter::writeLineStart() {
  const char vertical = static_cast<char>(options_.treeCharacters[kVertical]);
  for (const Rendering& out : renderings_) {
    switch (out.flavour) {
      case OutputFlavour::Plain:
        console_.ReportText(out.file, indentation_.lineStart(level_, vertical));
        break;
      case OutputFlavour::Html:
        console_.ReportText(out.file, indentation_.lineStart(level_, '|'));
        break;
      case OutputFlavour::Rtf:
        console_.ReportPrint(out.file, "{\n\\par}{");
        console_.ReportText(out.file, indentation_.lineStart(level_, '|').substr(1));
        console_.ReportPrint(out.file, "}");
        break;
    }
  }
}

bool CallTreeWriter::hasDefinedShownEntry(const ItemRecord& item) const {
  for (std::size_t i = 0; i < entryCount(item); ++i) {
    const ItemRecord& entry = entryAt(item, i);
    if (entry.has(kDefinedStatus) && !state_.isIgnored(entry)) return true;
  }
  return false;
}

void CallTreeWriter::expand(ItemRecord& item) {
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
    for (const Rendering& out : renderings_) {
      switch (out.flavour) {
        case OutputFlavour::Plain:
          console_.ReportPrint(out.file, "%c ", options_.treeCharacters[last ? kBottomLeft : kTeeRight]);
          break;
        case OutputFlavour::Html:
          console_.ReportPrint(out.file, "+ ");
          break;
        case OutputFlavour::Rtf:
          console_.ReportPrint(out.file, "{+ }");
          break;
      }
    }
    writer_.writeItemName(renderings_.front(), c, false);
    spacer_ = false;

    const bool recursive = onPath_.count(&c) != 0;
    if (c.definition->crossReference != 0 || recursive) {
      for (const Rendering& out : renderings_) {
        if (out.flavour != OutputFlavour::Plain) writer_.writeItemName(out, c, false);
        if (recursive)
          writeRecursionNote(out, c.definition->crossReference);
        else if (hasEntries(c))
          writeNote(out, kRelationsShown, c.definition->crossReference);
      }
      continue;
    }
    for (const Rendering& out : renderings_) {
      if (out.flavour != OutputFlavour::Plain) writer_.writeItemName(out, c, true);
      writer_.writeAttributes(out, c);
    }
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
        console_.ReportText(state_.run.outputs.outputFile(), indentation_.spacer(level_, vertical));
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
    std::string wanted = platform::upperAscii(entry);
    std::replace(wanted.begin(), wanted.end(), '\\', '/');
    for (std::size_t at = wanted.find("//", 2); at != std::string::npos; at = wanted.find("//", 2)) wanted.erase(at, 1);
    auto [directoryPart, filePart] = platform::splitDirectory(wanted);
    for (SourceFileRecord* file : state_.run.sources.records()) {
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
      if (ItemRecord* item = state_.run.items.findItem(name)) writeTree(*item);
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
