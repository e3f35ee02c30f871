/*
 * Writes the indexes of functions and of source files, grouped by letter section. Each index puts
 * the item array into standard order first, and the entries within a section or under a file
 * follow that order. The file index has one routine for HTML and RTF, which decides from counts
 * and from marks on the file records which files appear. The marks are shared with the code that
 * writes links, so they must be complete before the file index is written.
 */
#include "analyser/reports/index_pages.h"

#include <unordered_map>
#include <vector>

namespace kav {

namespace {

// The items that the name index and the index frame list, and whose files count as listed.
bool isListed(const ItemRecord& item) { return item.definition->crossReference != 0 && !isPlaceholder(item); }

// One walk for both renderings of the file index: the files of each letter section that
// define, list or are linked to a function, each with the functions defined in it.
void writeFileIndex(ReportState& state, const Rendering& out) {
  state.sortStandard();
  const std::vector<SourceFileRecord*>& files = state.context.sources.records();
  // Clears marks left by an earlier rendering, since this routine can run once for HTML and once
  // for RTF. The other bits, the link marks among them, must survive because they are tested
  // below.
  for (SourceFileRecord* file : files) file->marks &= static_cast<std::uint16_t>(~kListedFunctionMark);
  std::unordered_map<const SourceFileRecord*, std::vector<const ItemRecord*>> defined;
  for (std::size_t i = 0; i < state.items.size(); ++i) {
    prefetchItemsAhead(state.items, i, [](const ItemRecord* ahead) { return ahead; });
    const ItemRecord* item = state.items[i];
    const DefinitionRecord& definition = *item->definition;
    if (definition.file == nullptr) continue;
    // A listed item marks its file even when it lacks the defined status. The next test is
    // stricter, so a file can appear in the index with no functions under it.
    if (isListed(*item)) definition.file->marks |= kListedFunctionMark;
    if (definition.has(kDefinedStatus) && !isPlaceholder(*item)) defined[definition.file].push_back(item);
  }

  // Each flavour has its own mark, so a file that only the HTML pages link to is not drawn into
  // the RTF topic by that link. Links written after this point come too late to bring a file in.
  const std::uint16_t linkedMark = linkedMarkOf(out.flavour);
  state.frames.beginFileIndex(out);
  for (char section : kLetterSections) {
    state.frames.beginSection(out, section);
    for (const SourceFileRecord* file : files) {
      // The whole file list is walked once per section, which keeps the files of a section in
      // record order. Sections without files are still begun and ended.
      if (letterSectionOf(file->name) != section || file->isUserDefinedPlace()) continue;
      state.pollKeyboard();
      if (file->functionCount == 0 && (file->marks & linkedMark) == 0 && !file->has(kListedFunctionMark)) continue;
      state.rows.writeFileHeading(out, *file);
      // Looked up with find so that a file without defined functions adds no empty entry; it still
      // gets its heading and its end.
      if (auto found = defined.find(file); found != defined.end())
        for (std::size_t i = 0; i < found->second.size(); ++i) {
          prefetchNamedItemsAhead(found->second, i);
          state.rows.writeFileFunction(out, *found->second[i]);
        }
      state.rows.writeFileEnd(out);
    }
    state.frames.endSection(out, section);
  }
  state.frames.endFileIndex(out);
}

}  // namespace

void writeNameIndexPage(ReportState& state) {
  const Rendering out{OutputFlavour::Html, state.context.outputs.htmlPage(kNamesPage)};
  state.sortStandard();
  // The result runs parallel to kLetterSections, so index s below picks both the letter and its
  // entries.
  const auto sections = itemsBySection(state, kLetterSections, isListed);
  state.frames.beginNameIndex(out);
  for (std::size_t s = 0; s < kLetterSections.size(); ++s) {
    state.frames.beginSection(out, kLetterSections[s]);
    const std::vector<ItemRecord*>& entries = sections[s];
    for (std::size_t i = 0; i < entries.size(); ++i) {
      prefetchNamedItemsAhead(entries, i);
      state.rows.writeNameIndexEntry(out.file, *entries[i]);
    }
    state.frames.endSection(out, kLetterSections[s]);
  }
  state.frames.endNameIndex(out);
}

void writeIndexFramePage(ReportState& state) {
  state.sortStandard();
  HtmlPages& pages = state.frames.pages();
  const std::string name = prefixedPageName(kIndexFramePageFormat);
  platform::OutputFile page;
  // Nothing has been written yet, so giving up here leaves no partial page and nothing to close.
  if (!pages.openOwnPage(page, name)) return;
  pages.beginIndexFramePage(&page, name.c_str());
  // Sections serve only for the order here: no section markers are written, and the entries run on
  // from one letter to the next.
  for (const auto& section : itemsBySection(state, kLetterSections, isListed))
    for (std::size_t i = 0; i < section.size(); ++i) {
      prefetchNamedItemsAhead(section, i);
      state.rows.writeIndexFrameEntry(&page, *section[i]);
    }
  pages.endIndexFramePage(&page);
  pages.closeOwnPage(page);
}

void writeFileIndexPage(ReportState& state) {
  // The page belongs to the run's outputs and is not opened or closed here, unlike the index frame
  // page.
  writeFileIndex(state, {OutputFlavour::Html, state.context.outputs.htmlPage(kFilesPage)});
}

void writeFileTableTopic(ReportState& state) { writeFileIndex(state, {OutputFlavour::Rtf, state.context.outputs.rtf}); }

}  // namespace kav
