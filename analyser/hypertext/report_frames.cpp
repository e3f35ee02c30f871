/*
 * Writes the openings and closings around report bodies by handing each to the HTML page writer or
 * the RTF topic writer. The call tree's frames are steered by the flags in the outputs' progress:
 * an ending first calls beginCallTree, which writes just the beginnings still outstanding. Since
 * those flags travel with the outputs and not with this object, one ReportFrames can close what
 * another opened. The other pages and topics keep no such record, so their callers have to pair
 * each begin with its end.
 */
#include "analyser/hypertext/report_frames.h"

#include "platform/dos_path.h"

namespace kav {

char letterSectionOf(std::string_view name) {
  // An empty name has no first character to read and falls to '0', as "_main" does; "main" gives
  // 'M'.
  const char initial = name.empty() ? '\0' : platform::upperAscii(name[0]);
  return initial >= 'A' && initial <= 'Z' ? initial : '0';
}

std::string_view sectionsOf(OutputFlavour flavour) {
  // The terminator is needed because the view is built from a pointer and finds its length by it;
  // static storage keeps the view valid after the return.
  static constexpr char kOneSection[] = {kAllNames, '\0'};
  return flavour == OutputFlavour::Plain ? std::string_view(kOneSection) : kLetterSections;
}

void ReportFrames::beginCallTree(OutputSet& outputs) {
  FrameProgress& progress = outputs.progress;
  if (outputs.htmlPage(kCallTreePage) && !progress.callTreePageBegun) {
    pages_.beginCallTreePage(outputs.htmlPage(kCallTreePage));
    progress.callTreePageBegun = true;
  }
  if (outputs.rtf && !progress.documentBegun) {
    topics_.beginDocument(outputs.rtf);
    topics_.beginCallTreeTopic(outputs.rtf);
    progress.documentBegun = true;
    progress.callTreeTopicOpen = true;
  }
}

void ReportFrames::endCallTreeTopic(OutputSet& outputs) {
  if (!outputs.rtf) return;
  beginCallTree(outputs);
  // A topic closed before the file table is not closed again when endDocument comes here:
  // documentBegun stays set, so beginCallTree does not reopen it.
  if (!outputs.progress.callTreeTopicOpen) return;
  topics_.endTopic(outputs.rtf);
  outputs.progress.callTreeTopicOpen = false;
}

void ReportFrames::endCallTreePage(OutputSet& outputs) {
  if (!outputs.htmlPage(kCallTreePage)) return;
  beginCallTree(outputs);
  pages_.endCallTreePage(outputs.htmlPage(kCallTreePage));
}

void ReportFrames::endDocument(OutputSet& outputs, const char* toolName) {
  if (!outputs.rtf) return;
  endCallTreeTopic(outputs);
  topics_.endDocument(outputs.rtf, toolName);
}

void ReportFrames::beginLetterPage(const Rendering& out, HtmlPage page) {
  switch (out.flavour) {
    case OutputFlavour::Plain:
      break;
    case OutputFlavour::Html:
      pages_.beginLetterPage(out.file, page);
      break;
    case OutputFlavour::Rtf:
      if (page == kFilesPage) topics_.beginFileTableTopic(out.file);
      if (page == kCrossReferencePage) topics_.beginCrossReferenceTopic(out.file);
      break;
  }
}

void ReportFrames::endLetterPage(const Rendering& out) {
  switch (out.flavour) {
    case OutputFlavour::Plain:
      break;
    case OutputFlavour::Html:
      pages_.writePageFooter(out.file);
      break;
    case OutputFlavour::Rtf:
      topics_.endTopic(out.file);
      break;
  }
}

void ReportFrames::beginCrossReference(const Rendering& out) { beginLetterPage(out, kCrossReferencePage); }
void ReportFrames::endCrossReference(const Rendering& out) { endLetterPage(out); }
void ReportFrames::beginFileIndex(const Rendering& out) { beginLetterPage(out, kFilesPage); }
void ReportFrames::endFileIndex(const Rendering& out) { endLetterPage(out); }
void ReportFrames::beginNameIndex(const Rendering& out) { beginLetterPage(out, kNamesPage); }
void ReportFrames::endNameIndex(const Rendering& out) { endLetterPage(out); }

// RTF and plain text write no section headings.
void ReportFrames::beginSection(const Rendering& out, char section) {
  if (out.flavour == OutputFlavour::Html) pages_.beginLetterSection(out.file, section);
}

void ReportFrames::endSection(const Rendering& out, char) {
  if (out.flavour == OutputFlavour::Html) pages_.endLetterSection(out.file);
}

}  // namespace kav
