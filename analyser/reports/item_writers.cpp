/*
 * Renders an item's name and its attributes as plain text, HTML or RTF. Cross reference numbers
 * tie the pieces together: the plain rendering hands them out as items appear, and the HTML and
 * RTF renderings build their anchors and links from them. An item therefore needs its number
 * before it is written in either of those, or its links carry 0. Links to a source file also leave
 * a mark on the file record, which tells the file index that the file is referred to.
 */
#include "analyser/reports/item_writers.h"

namespace kav {

std::string statusTag(std::uint16_t status, OutputFlavour flavour) {
  std::string letters = statusLetters(status);
  // Without letters there is no tag at all, not an empty pair of brackets.
  if (letters.empty()) return letters;
  if (flavour == OutputFlavour::Html) return "&lt;" + letters + "&gt;";
  return "<" + letters + ">";
}

std::string escapedName(const std::string& name) {
  // Returned directly because this text is already escaped; the loop below would turn its "&lt;"
  // into "&amp;lt;".
  if (name == kPlaceholderName) return "&lt;possible error - check source&gt;";
  std::string escaped;
  escaped.reserve(name.size());
  for (char c : name) {
    if (c == '&')
      escaped += "&amp;";
    else
      escaped += c;
  }
  return escaped;
}

std::uint16_t ItemWriter::numberOf(ItemRecord& item) {
  DefinitionRecord& definition = *item.definition;
  // Zero means no number yet. Counting up first makes the number after lastCrossReference the next
  // one, so a count of 0 gives 1. Later calls return the same number and leave the count alone.
  if (definition.crossReference == 0) definition.crossReference = ++state_.lastCrossReference;
  return definition.crossReference;
}

// Adds up what the ReportPrint calls return, so in HTML and RTF the result covers the markup too,
// not just the visible name. The number is read as it stands and not assigned here.
int ItemWriter::writeItemName(const Rendering& out, const ItemRecord& item, bool anchor, const char* targetPage) {
  const char* name = item.name.c_str();
  const unsigned number = item.definition->crossReference;
  platform::OutputFile* f = out.file;
  int written = 0;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      written += console_.ReportPrint(f, "%s()", name);
      break;
    case OutputFlavour::Html: {
      std::string escaped = escapedName(item.name);
      if (anchor) {
        written += console_.ReportPrint(f, "<A NAME=\"n%u\"><B>", number);
        written += console_.ReportPrint(f, "%s", escaped.c_str());
        written += console_.ReportPrint(f, "()</B>");
        written += console_.ReportPrint(f, "</A>");
      } else {
        // Must match the "n" anchor written above: number 5 gives "#n5". With the default empty
        // targetPage the link points into the same page.
        written += console_.ReportPrint(f, "<A HREF=\"%s#n%u\">", targetPage, number);
        written += console_.ReportPrint(f, "%s", escaped.c_str());
        written += console_.ReportPrint(f, "</A>");
        written += console_.ReportPrint(f, "()");
      }
      break;
    }
    case OutputFlavour::Rtf:
      if (anchor) {
        // Windows Help topic footnotes: "#" holds the context string that links jump to, "K" the
        // keyword for the search index.
        written += console_.ReportPrint(f, "#{\\footnote %u}K{\\footnote %s}{\\b ", number, name);
        written += console_.ReportPrint(f, "%s", name);
        written += console_.ReportPrint(f, "()}");
      } else {
        written += console_.ReportPrint(f, "{\\uldb ");
        written += console_.ReportPrint(f, "%s", name);
        // The hidden text after the double-underlined name is the jump target, so it has to be the
        // same number as in the "#" footnote.
        written += console_.ReportPrint(f, "}{\\v %u}{()}", number);
      }
      break;
  }
  return written;
}

void ItemWriter::writeAttributes(const Rendering& out, ItemRecord& item) {
  // Numbers follow the order in which items first appear in the plain rendering. This must happen
  // before the number is read below, or a new item would print as (0).
  if (out.flavour == OutputFlavour::Plain) {
    ++state_.functionLinesWritten;
    numberOf(item);
  }
  const DefinitionRecord& definition = *item.definition;
  const unsigned number = definition.crossReference;
  const std::string tag = statusTag(item.status, out.flavour);
  SourceFileRecord* file = definition.file;
  const char* directory = file ? file->shownDirectory() : "";
  const char* fileName = file ? file->name.c_str() : "";
  const unsigned fileNumber = file ? file->number : 0;
  const unsigned line = definition.line;
  const bool defined = item.has(kDefinedStatus);
  const bool multiple = item.has(kMultiplyDefinedStatus);
  const unsigned count = item.definitionsCount;
  platform::OutputFile* f = out.file;

  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(f, "  (%u) %s", number, tag.c_str());
      if (defined)
        console_.ReportPrint(f, " <%s%s, %u>", directory, fileName, line);
      else
        console_.ReportPrint(f, " <?>");
      if (multiple) console_.ReportPrint(f, " <%u * defined>", count);
      break;
    case OutputFlavour::Html:
      // The letters "x" for items and "f" for files keep the two kinds of number apart in the
      // anchors.
      console_.ReportPrint(f, "  <I>(<A HREF=\"%s#x%u\">%u</A>) %s", kHtmlReportPages[kCrossReferencePage], number, number, tag.c_str());
      if (defined) {
        console_.ReportPrint(f, " &lt;<A HREF=\"%s#f%u\">%s%s</A>, %u&gt;", kHtmlReportPages[kFilesPage], fileNumber, directory,
                             fileName, line);
        // Marks the file as the target of a link, so that the file index can include it even if no
        // function is defined in it.
        if (file) file->marks |= kHtmlLinkedMark;
      } else {
        console_.ReportPrint(f, " &lt;?&gt;");
      }
      if (multiple) console_.ReportPrint(f, " &lt;%u * defined&gt;", count);
      console_.ReportPrint(f, "</I>");
      break;
    case OutputFlavour::Rtf: {
      // Items and files are each numbered from their own base, which turns their small numbers
      // into help contexts. With contextX at 1000, item 7 jumps to 1007 while (7) is what the
      // reader sees.
      const unsigned long x = state_.run.contextX, x2 = state_.run.contextX2;
      console_.ReportPrint(f, "{  (}{\\uldb %u}{\\v %lu}{) %s}", number, x + number, tag.c_str());
      if (defined) {
        console_.ReportPrint(f, "{ <}{\\uldb %s%s}{\\v %lu}{, %u>}", directory, fileName, x2 + fileNumber, line);
        if (file) file->marks |= kRtfLinkedMark;
      } else {
        console_.ReportPrint(f, "{ <?>}");
      }
      if (multiple) {
        console_.ReportPrint(f, "{");
        console_.ReportPrint(f, " <%u * defined>", count);
        console_.ReportPrint(f, "}");
      }
      break;
    }
  }
}

}  // namespace kav
