#include "analyser/hypertext/item_rows.h"

#include <charconv>
#include <cstring>

#include "analyser/hypertext/escaping.h"

namespace kav {

void ItemRows::appendText(std::string& text, const char* piece) { text.append(piece, std::strlen(piece)); }

void ItemRows::appendNumber(std::string& text, unsigned long number) {
  char digits[24];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void ItemRows::appendItemName(std::string& text, OutputFlavour flavour, const ItemRecord& item, NameForm form,
                              const char* targetPage) {
  const EscapedText name(flavour, item.name);
  const unsigned number = item.definition->crossReference;
  switch (flavour) {
    case OutputFlavour::Plain:
      appendText(text, name.c_str());
      text += "()";
      break;
    case OutputFlavour::Html:
      if (form == NameForm::Anchor) {
        text += "<A NAME=\"n";
        appendNumber(text, number);
        text += "\"><B>";
        appendText(text, name.c_str());
        text += "()</B></A>";
      } else {
        text += "<A HREF=\"";
        text += targetPage;
        text += "#n";
        appendNumber(text, number);
        text += "\">";
        appendText(text, name.c_str());
        text += "</A>()";
      }
      break;
    case OutputFlavour::Rtf:
      if (form == NameForm::Anchor) {
        text += "#{\\footnote ";
        appendNumber(text, number);
        text += "}K{\\footnote ";
        appendText(text, name.c_str());
        text += "}{\\b ";
        appendText(text, name.c_str());
        text += "()}";
      } else {
        text += "{\\uldb ";
        appendText(text, name.c_str());
        text += "}{\\v ";
        appendNumber(text, number);
        text += "}{()}";
      }
      break;
  }
}

int ItemRows::writeItemName(const Rendering& out, const ItemRecord& item, NameForm form, const char* targetPage) {
  beginRow(out.flavour);
  appendItemName(row_, out.flavour, item, form, targetPage);
  console_.ReportText(out.file, row_);
  return static_cast<int>(row_.size());
}

void ItemRows::appendAttributes(OutputFlavour flavour, const ItemRecord& item) {
  const DefinitionRecord& definition = *item.definition;
  const unsigned number = definition.crossReference;
  const char* const tag = statusTag(item.status, flavour);
  SourceFileRecord* file = definition.file;
  const bool defined = item.has(kDefinedStatus);
  // The file reference: the directory where it is shown, the file name.
  auto appendFile = [&] {
    if (file == nullptr) return;
    if (file->has(kShowDirectoryMark)) appendText(row_, EscapedText(flavour, file->directory).c_str());
    appendText(row_, EscapedText(flavour, file->name).c_str());
  };
  switch (flavour) {
    case OutputFlavour::Plain:
      row_ += "  (";
      appendNumber(row_, number);
      row_ += ") ";
      row_ += tag;
      if (defined) {
        row_ += " <";
        appendFile();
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
      break;
    case OutputFlavour::Html:
      row_ += "  <I>(<A HREF=\"";
      row_ += kHtmlReportPages[kCrossReferencePage];
      row_ += "#x";
      appendNumber(row_, number);
      row_ += "\">";
      appendNumber(row_, number);
      row_ += "</A>) ";
      row_ += tag;
      if (defined) {
        row_ += " &lt;<A HREF=\"";
        row_ += kHtmlReportPages[kFilesPage];
        row_ += "#f";
        appendNumber(row_, file ? file->number : 0);
        row_ += "\">";
        appendFile();
        row_ += "</A>, ";
        appendNumber(row_, definition.line);
        row_ += "&gt;";
        if (file) markLinked(*file, kHtmlLinkedMark);
      } else {
        row_ += " &lt;?&gt;";
      }
      if (item.has(kMultiplyDefinedStatus)) {
        row_ += " &lt;";
        appendNumber(row_, item.definitionsCount);
        row_ += " * defined&gt;";
      }
      row_ += "</I>";
      break;
    case OutputFlavour::Rtf:
      row_ += "{  (}{\\uldb ";
      appendNumber(row_, number);
      row_ += "}{\\v ";
      appendNumber(row_, static_cast<unsigned long>(numbers_.x) + number);
      row_ += "}{) ";
      row_ += tag;
      row_ += '}';
      if (defined) {
        row_ += "{ <}{\\uldb ";
        appendFile();
        row_ += "}{\\v ";
        appendNumber(row_, static_cast<unsigned long>(numbers_.x2) + (file ? file->number : 0u));
        row_ += "}{, ";
        appendNumber(row_, definition.line);
        row_ += ">}";
        if (file) markLinked(*file, kRtfLinkedMark);
      } else {
        row_ += "{ <?>}";
      }
      if (item.has(kMultiplyDefinedStatus)) {
        row_ += "{ <";
        appendNumber(row_, item.definitionsCount);
        row_ += " * defined>}";
      }
      break;
  }
}

void ItemRows::writeDefiningAppearance(const Rendering& out, const ItemRecord& item) {
  beginRow(out.flavour);
  appendItemName(row_, out.flavour, item, NameForm::Anchor);
  appendAttributes(out.flavour, item);
  console_.ReportText(out.file, row_);
}

void ItemRows::writeReference(const Rendering& out, const ItemRecord& item, TreeNote note) {
  beginRow(out.flavour);
  appendItemName(row_, out.flavour, item, NameForm::Link);
  const unsigned number = item.definition->crossReference;
  const bool shown = note == TreeNote::RelationsShown;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      if (note != TreeNote::None) {
        row_ += shown ? "  ...relations shown at (" : "  ...recursive call of (";
        appendNumber(row_, number);
        row_ += ')';
      }
      break;
    case OutputFlavour::Html:
      if (note != TreeNote::None) {
        row_ += shown ? "<I>  ...relations shown at (" : "<I>  ...recursive call of (";
        appendNumber(row_, number);
        row_ += ")</I>";
      }
      break;
    case OutputFlavour::Rtf:
      if (note != TreeNote::None) {
        row_ += shown ? "{  ...relations shown at (" : "{  ...recursive call}{ of (";
        appendNumber(row_, number);
        row_ += ")}";
      }
      break;
  }
  console_.ReportText(out.file, row_);
}

void ItemRows::writeLineStart(const Rendering& out, const LineStart& start) {
  // The bars of a deep line are thousands of characters, and need no search for line ends.
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportLineStart(f, start.plain.substr(1));
      break;
    case OutputFlavour::Html:
      console_.ReportLineStart(f, start.marked.substr(1));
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
      console_.ReportTextWithoutLineEnds(f, "+ ");
      break;
    case OutputFlavour::Rtf:
      console_.ReportTextWithoutLineEnds(f, "{+ }");
      break;
  }
}

void ItemRows::writeTreeEnd(const Rendering& out) {
  console_.ReportText(out.file, out.flavour == OutputFlavour::Rtf ? "{\n\\par}{\n\\par}" : "\n\n");
}

}  // namespace kav
