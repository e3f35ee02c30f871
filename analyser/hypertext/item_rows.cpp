#include "analyser/hypertext/item_rows.h"

#include <charconv>
#include <cstring>

#include "analyser/hypertext/escaping.h"

namespace kav {

namespace {

// The digits of an unsigned long, at most.
constexpr std::size_t kMostDigits = 20;

}  // namespace

void ItemRows::appendText(std::string& text, const char* piece) { text.append(piece, std::strlen(piece)); }

void ItemRows::appendNumber(std::string& text, unsigned long number) {
  // The digits go straight into the text: copied from a buffer just written byte by byte, they
  // would be read back before those stores had reached the cache, which waits for every store
  // before them, into the file's buffer too.
  const std::size_t start = text.size();
  text.resize(start + kMostDigits);
  char* const digits = text.data() + start;
  text.resize(static_cast<std::size_t>(std::to_chars(digits, digits + kMostDigits, number).ptr - text.data()));
}

void ItemRows::appendNumbered(std::string& text, std::string_view before, unsigned long number, std::string_view after) {
  text += before;
  appendNumber(text, number);
  text += after;
}

void ItemRows::appendItemName(std::string& text, OutputFlavour flavour, const ItemRecord& item, NameForm form,
                              unsigned number, const char* targetPage) {
  const EscapedText name(flavour, item.name);
  switch (flavour) {
    case OutputFlavour::Plain:
      appendText(text, name.c_str());
      text += "()";
      break;
    case OutputFlavour::Html:
      if (form == NameForm::Anchor) {
        appendNumbered(text, "<A NAME=\"n", number, "\"><B>");
        appendText(text, name.c_str());
        text += "()</B></A>";
      } else {
        text += "<A HREF=\"";
        text += targetPage;
        appendNumbered(text, "#n", number, "\">");
        appendText(text, name.c_str());
        text += "</A>()";
      }
      break;
    case OutputFlavour::Rtf:
      if (form == NameForm::Anchor) {
        appendNumbered(text, "#{\\footnote ", number, "}K{\\footnote ");
        appendText(text, name.c_str());
        text += "}{\\b ";
        appendText(text, name.c_str());
        text += "()}";
      } else {
        text += "{\\uldb ";
        appendText(text, name.c_str());
        appendNumbered(text, "}{\\v ", number, "}{()}");
      }
      break;
  }
}

int ItemRows::writeItemName(const Rendering& out, const ItemRecord& item, NameForm form, const char* targetPage) {
  beginRow(out.flavour);
  appendItemName(row_, out.flavour, item, form, item.definition->crossReference, targetPage);
  console_.ReportText(out.file, row_);
  return static_cast<int>(row_.size());
}

void ItemRows::appendAttributes(OutputFlavour flavour, const ItemRecord& item, unsigned number) {
  const DefinitionRecord& definition = *item.definition;
  const char* const tag = statusTag(item.status, flavour);
  SourceFileRecord* file = definition.file;
  const unsigned fileNumber = file ? file->number : 0;
  const bool defined = item.has(kDefinedStatus);
  const bool multiple = item.has(kMultiplyDefinedStatus);
  // The file reference: the directory where it is shown, the file name.
  auto appendFile = [&] {
    if (file == nullptr) return;
    if (file->has(kShowDirectoryMark)) appendText(row_, EscapedText(flavour, file->directory).c_str());
    appendText(row_, EscapedText(flavour, file->name).c_str());
  };
  switch (flavour) {
    case OutputFlavour::Plain:
      appendNumbered(row_, "  (", number, ") ");
      row_ += tag;
      if (defined) {
        row_ += " <";
        appendFile();
        appendNumbered(row_, ", ", definition.line, ">");
      } else {
        row_ += " <?>";
      }
      if (multiple) appendNumbered(row_, " <", item.definitionsCount, " * defined>");
      break;
    case OutputFlavour::Html:
      row_ += "  <I>(<A HREF=\"";
      row_ += kHtmlReportPages[kCrossReferencePage];
      appendNumbered(row_, "#x", number, "\">");
      appendNumbered(row_, "", number, "</A>) ");
      row_ += tag;
      if (defined) {
        row_ += " &lt;<A HREF=\"";
        row_ += kHtmlReportPages[kFilesPage];
        appendNumbered(row_, "#f", fileNumber, "\">");
        appendFile();
        appendNumbered(row_, "</A>, ", definition.line, "&gt;");
        if (file) markLinked(*file, kHtmlLinkedMark);
      } else {
        row_ += " &lt;?&gt;";
      }
      if (multiple) appendNumbered(row_, " &lt;", item.definitionsCount, " * defined&gt;");
      row_ += "</I>";
      break;
    case OutputFlavour::Rtf:
      appendNumbered(row_, "{  (}{\\uldb ", number, "}");
      appendNumbered(row_, "{\\v ", static_cast<unsigned long>(numbers_.x) + number, "}{) ");
      row_ += tag;
      row_ += '}';
      if (defined) {
        row_ += "{ <}{\\uldb ";
        appendFile();
        appendNumbered(row_, "}{\\v ", static_cast<unsigned long>(numbers_.x2) + fileNumber, "}");
        appendNumbered(row_, "{, ", definition.line, ">}");
        if (file) markLinked(*file, kRtfLinkedMark);
      } else {
        row_ += "{ <?>}";
      }
      if (multiple) appendNumbered(row_, "{ <", item.definitionsCount, " * defined>}");
      break;
  }
}

void ItemRows::writeDefiningAppearance(const Rendering& out, const ItemRecord& item, unsigned number) {
  beginRow(out.flavour);
  appendItemName(row_, out.flavour, item, NameForm::Anchor, number);
  appendAttributes(out.flavour, item, number);
  console_.ReportText(out.file, row_);
}

void ItemRows::writeReference(const Rendering& out, const ItemRecord& item, TreeNote note, unsigned number) {
  if (out.flavour == OutputFlavour::Plain) {
    writePlainReference(out, item.name.c_str(), note, number);
    return;
  }
  beginRow(out.flavour);
  appendItemName(row_, out.flavour, item, NameForm::Link, number);
  const bool shown = note == TreeNote::RelationsShown;
  switch (out.flavour) {
    case OutputFlavour::Plain:  // written above
      break;
    case OutputFlavour::Html:
      if (note != TreeNote::None)
        appendNumbered(row_, shown ? "<I>  ...relations shown at (" : "<I>  ...recursive call of (", number, ")</I>");
      break;
    case OutputFlavour::Rtf:
      if (note != TreeNote::None)
        appendNumbered(row_, shown ? "{  ...relations shown at (" : "{  ...recursive call}{ of (", number, ")}");
      break;
  }
  console_.ReportText(out.file, row_);
}

namespace {

// The plain text of a reference's note up to its number, and after it.
constexpr char kRelationsShownBefore[] = "  ...relations shown at (";
constexpr char kRecursiveCallBefore[] = "  ...recursive call of (";
std::string_view plainNoteBefore(ItemRows::TreeNote note) {
  return note == ItemRows::TreeNote::RelationsShown ? kRelationsShownBefore : kRecursiveCallBefore;
}
constexpr std::string_view kPlainNoteAfter = ")";

char plainConnector(bool last, const CharacterSet& tree) {
  return static_cast<char>(tree[last ? kBottomLeft : kTeeRight]);
}

// An empty piece (a row with no line start, a file shown without its directory) may have no
// text at all, which memcpy must not be given.
char* put(char* at, std::string_view text) {
  if (text.empty()) return at;
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}
// The rows' fixed pieces, copied inline: a call of memcpy for each of a row's few bytes costs
// more than they do, and the rows are most of the tree's text.
template <std::size_t N>
char* putLiteral(char* at, const char (&text)[N]) {
  std::memcpy(at, text, N - 1);
  return at + N - 1;
}
char* putShort(char* at, std::string_view text) {
  for (const char c : text) *at++ = c;
  return at;
}
char* putNumber(char* at, unsigned long number) { return std::to_chars(at, at + kMostDigits, number).ptr; }

// A plain row's start in the buffer: the line end, the bars and the connector with its blank.
char* putPlainLineStart(char* at, std::string_view lineEnd, std::string_view bars, bool last, const CharacterSet& tree) {
  at = put(putShort(at, lineEnd), bars);
  *at++ = plainConnector(last, tree);
  *at++ = ' ';
  return at;
}

}  // namespace

void ItemRows::writePlainReference(const Rendering& out, std::string_view name, TreeNote note, unsigned number) {
  beginRow(OutputFlavour::Plain);
  row_ += name;
  row_ += "()";
  if (note != TreeNote::None) appendNumbered(row_, plainNoteBefore(note), number, kPlainNoteAfter);
  console_.ReportText(out.file, row_);
}

bool ItemRows::writePlainReferenceRow(const Rendering& out, const LineStart& start, bool last,
                                      const CharacterSet& tree, std::string_view name, TreeNote note,
                                      unsigned number) {
  platform::OutputFile* f = out.file;
  if (f == nullptr) return false;
  // As writeLineStart, writeConnector and writePlainReference write it: the line end and bars,
  // the connector and a blank, the name, "()" and the note.
  const std::string_view bars = start.plain.substr(1), lineEnd = f->lineEnd();
  char* at = f->room(lineEnd.size() + bars.size() + 2 + name.size() + 2 + sizeof kRelationsShownBefore + kMostDigits +
                     kPlainNoteAfter.size());
  if (at == nullptr) return false;
  at = putLiteral(put(putPlainLineStart(at, lineEnd, bars, last, tree), name), "()");
  switch (note) {
    case TreeNote::None:
      break;
    case TreeNote::RelationsShown:
      at = putLiteral(putNumber(putLiteral(at, kRelationsShownBefore), number), ")");
      break;
    case TreeNote::RecursiveCall:
      at = putLiteral(putNumber(putLiteral(at, kRecursiveCallBefore), number), ")");
      break;
  }
  f->wrote(at);
  return true;
}

bool ItemRows::writePlainDefiningRow(const Rendering& out, const LineStart* start, bool last, const CharacterSet& tree,
                                     std::string_view name, const ItemRecord& item, unsigned number) {
  platform::OutputFile* f = out.file;
  if (f == nullptr) return false;
  // As writeLineStart, writeConnector and writeDefiningAppearance write it: the line start
  // where the row has one, the name and "()", the number and status tag, the file reference and
  // the multiple-definition note. Names "%s" would write, up to a NUL; a file name that holds a
  // line end takes the piecewise way, which writes it as the mode does.
  const DefinitionRecord& definition = *item.definition;
  const SourceFileRecord* file = item.has(kDefinedStatus) ? definition.file : nullptr;
  std::string_view directory, fileName;
  if (file != nullptr) {
    if (file->has(kShowDirectoryMark)) directory = file->directory.c_str();
    fileName = file->name.c_str();
    if (directory.find('\n') != std::string_view::npos || fileName.find('\n') != std::string_view::npos) return false;
  }
  const std::string_view tag = statusTag(item.status, OutputFlavour::Plain);
  const std::string_view bars = start != nullptr ? start->plain.substr(1) : std::string_view(),
                         lineEnd = start != nullptr ? f->lineEnd() : std::string_view();
  char* at = f->room(lineEnd.size() + bars.size() + 2 + name.size() + 2 + 3 + kMostDigits + 2 + tag.size() + 2 +
                     directory.size() + fileName.size() + 2 + kMostDigits + 1 + 2 + kMostDigits + 11);
  if (at == nullptr) return false;
  if (start != nullptr) at = putPlainLineStart(at, lineEnd, bars, last, tree);
  at = putLiteral(put(at, name), "()");
  at = putLiteral(putNumber(putLiteral(at, "  ("), number), ") ");
  at = put(at, tag);
  if (item.has(kDefinedStatus)) {
    at = put(put(putLiteral(at, " <"), directory), fileName);
    at = putLiteral(putNumber(putLiteral(at, ", "), definition.line), ">");
  } else {
    at = putLiteral(at, " <?>");
  }
  if (item.has(kMultiplyDefinedStatus))
    at = putLiteral(putNumber(putLiteral(at, " <"), item.definitionsCount), " * defined>");
  f->wrote(at);
  return true;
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
      row_.assign(1, plainConnector(last, tree));
      row_ += ' ';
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
