#include "analyser/hypertext/item_rows.h"

#include <charconv>
#include <cstring>

#include "analyser/hypertext/escaping.h"
#include "analyser/hypertext/name_forms.h"

namespace kav {

namespace {

// As "%s" writes it: up to the first NUL.
void appendText(std::string& row, const std::string& text) { row.append(text.c_str(), std::strlen(text.c_str())); }

void appendNumber(std::string& row, unsigned number) {
  char digits[16];
  row.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

}  // namespace

// Each form in one format: its pieces stand side by side, the name in between.
int ItemRows::writeItemName(const Rendering& out, const ItemRecord& item, NameForm form, const char* targetPage) {
  const EscapedText name(out.flavour, item.name);
  const unsigned number = item.definition->crossReference;
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      return console_.ReportPrint(f, KAV_PLAIN_NAME_LINK, name.c_str());
    case OutputFlavour::Html:
      if (form == NameForm::Anchor)
        return console_.ReportPrint(f, "<A NAME=\"n%u\"><B>%s()</B></A>", number, name.c_str());
      return console_.ReportPrint(f, KAV_HTML_NAME_LINK, targetPage, number, name.c_str());
    case OutputFlavour::Rtf:
      if (form == NameForm::Anchor)
        return console_.ReportPrint(f, "#{\\footnote %u}K{\\footnote %s}{\\b %s()}", number, name.c_str(), name.c_str());
      return console_.ReportPrint(f, KAV_RTF_NAME_LINK, name.c_str(), number);
  }
  return 0;
}

void ItemRows::writeAttributes(const Rendering& out, const ItemRecord& item) {
  const DefinitionRecord& definition = *item.definition;
  const unsigned number = definition.crossReference;
  const char* const tag = statusTag(item.status, out.flavour);
  SourceFileRecord* file = definition.file;
  static const std::string kNone;
  const std::string& shownDirectory = file && file->has(kShowDirectoryMark) ? file->directory : kNone;
  const EscapedText directory(out.flavour, shownDirectory);
  const EscapedText fileName(out.flavour, file ? file->name : kNone);
  const unsigned fileNumber = file ? file->number : 0;
  const unsigned line = definition.line;
  const bool defined = item.has(kDefinedStatus);
  const bool multiple = item.has(kMultiplyDefinedStatus);
  const unsigned count = item.definitionsCount;
  platform::OutputFile* f = out.file;

  switch (out.flavour) {
    case OutputFlavour::Plain:  // appendPlainAttributes
      break;
    case OutputFlavour::Html:
      console_.ReportPrint(f, "  <I>(<A HREF=\"%s#x%u\">%u</A>) %s", kHtmlReportPages[kCrossReferencePage], number,
                           number, tag);
      if (defined) {
        console_.ReportPrint(f, " &lt;<A HREF=\"%s#f%u\">%s%s</A>, %u&gt;", kHtmlReportPages[kFilesPage], fileNumber,
                             directory.c_str(), fileName.c_str(), line);
        if (file) markLinked(*file, kHtmlLinkedMark);
      } else {
        console_.ReportText(f, " &lt;?&gt;");
      }
      if (multiple) console_.ReportPrint(f, " &lt;%u * defined&gt;", count);
      console_.ReportText(f, "</I>");
      break;
    case OutputFlavour::Rtf: {
      const unsigned long x = numbers_.x, x2 = numbers_.x2;
      console_.ReportPrint(f, "{  (}{\\uldb %u}{\\v %lu}{) %s}", number, x + number, tag);
      if (defined) {
        console_.ReportPrint(f, "{ <}{\\uldb %s%s}{\\v %lu}{, %u>}", directory.c_str(), fileName.c_str(), x2 + fileNumber,
                             line);
        if (file) markLinked(*file, kRtfLinkedMark);
      } else {
        console_.ReportText(f, "{ <?>}");
      }
      if (multiple) console_.ReportPrint(f, "{ <%u * defined>}", count);
      break;
    }
  }
}

void ItemRows::appendPlainAttributes(const ItemRecord& item) {
  const DefinitionRecord& definition = *item.definition;
  row_ += "  (";
  appendNumber(row_, definition.crossReference);
  row_ += ") ";
  row_ += statusTag(item.status, OutputFlavour::Plain);
  if (item.has(kDefinedStatus)) {
    row_ += " <";
    if (const SourceFileRecord* file = definition.file) {
      if (file->has(kShowDirectoryMark)) appendText(row_, file->directory);
      appendText(row_, file->name);
    }
    row_ += ", ";
    appendNumber(row_, definition.line);
    row_ += '>';
  } else {
    row_ += " <?>";
  }
  if (item.has(kMultiplyDefinedStatus)) {
    row_ += " <";
    appendNumber(row_, item.definitionsCount);
    row_ += " * defined>";
  }
}

void ItemRows::writeDefiningAppearance(const Rendering& out, const ItemRecord& item) {
  if (out.flavour != OutputFlavour::Plain) {
    writeItemName(out, item, NameForm::Anchor);
    writeAttributes(out, item);
    return;
  }
  beginPlainRow();
  appendText(row_, item.name);
  row_ += "()";
  appendPlainAttributes(item);
  console_.ReportText(out.file, row_);
}

void ItemRows::writeReference(const Rendering& out, const ItemRecord& item, TreeNote note) {
  if (out.flavour == OutputFlavour::Plain) {
    beginPlainRow();
    appendText(row_, item.name);
    row_ += "()";
    if (note != TreeNote::None) {
      row_ += note == TreeNote::RelationsShown ? "  ...relations shown at (" : "  ...recursive call of (";
      appendNumber(row_, item.definition->crossReference);
      row_ += ')';
    }
    console_.ReportText(out.file, row_);
    return;
  }
  if (note == TreeNote::None) {
    writeItemName(out, item, NameForm::Link);
    return;
  }
  const EscapedText name(out.flavour, item.name);
  const unsigned number = item.definition->crossReference;
  const bool shown = note == TreeNote::RelationsShown;
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:  // before the switch
      break;
    case OutputFlavour::Html:
      if (shown)
        console_.ReportPrint(f, KAV_HTML_NAME_LINK "<I>  ...relations shown at (%u)</I>", "", number, name.c_str(), number);
      else
        console_.ReportPrint(f, KAV_HTML_NAME_LINK "<I>  ...recursive call of (%u)</I>", "", number, name.c_str(), number);
      break;
    case OutputFlavour::Rtf:
      if (shown)
        console_.ReportPrint(f, KAV_RTF_NAME_LINK "{  ...relations shown at (%u)}", name.c_str(), number, number);
      else
        console_.ReportPrint(f, KAV_RTF_NAME_LINK "{  ...recursive call}{ of (%u)}", name.c_str(), number, number);
      break;
  }
}

void ItemRows::writeLineStart(const Rendering& out, const LineStart& start) {
  // The bars of a deep line are thousands of characters, and need no search for line ends.
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportLineStart(f, start.plain.substr(1));
      break;
    case OutputFlavour::Html:
      console_.ReportText(f, "\n");
      console_.ReportTextWithoutLineEnds(f, start.marked.substr(1));
      break;
    case OutputFlavour::Rtf:
      console_.ReportText(f, "{\n\\par}{");
      console_.ReportTextWithoutLineEnds(f, start.marked.substr(1));
      console_.ReportText(f, "}");
      break;
  }
}

void ItemRows::writeConnector(const Rendering& out, bool last, const CharacterSet& tree) {
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      // It opens the row of the entry, which is written with it.
      row_.assign({static_cast<char>(tree[last ? kBottomLeft : kTeeRight]), ' '});
      rowOpened_ = true;
      break;
    case OutputFlavour::Html:
      console_.ReportText(f, "+ ");
      break;
    case OutputFlavour::Rtf:
      console_.ReportText(f, "{+ }");
      break;
  }
}

void ItemRows::writeTreeEnd(const Rendering& out) {
  console_.ReportText(out.file, out.flavour == OutputFlavour::Rtf ? "{\n\\par}{\n\\par}" : "\n\n");
}

}  // namespace kav
