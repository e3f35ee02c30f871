// The rows of the lists: the caller-member list, the index pages and the file table.

#include <charconv>
#include <cstring>

#include "analyser/hypertext/escaping.h"
#include "analyser/hypertext/item_rows.h"
#include "platform/streams.h"

namespace kav {

// Writes the rows of the caller-member list, the HTML name index and index frame, and the file
// index page and file table. Rows find one another by number: a definition's crossReference
// becomes the HTML anchor "x" or a context number counted from numbers_.x, and a file's number
// does the same with "f" and numbers_.x2. For the caller-member list this function has to run
// first, with the flavour and items of the list; writeRelated then only copies the prepared start
// of a row and adds the calls. The item's report index must be below items.size(), as it indexes
// the table of spans.
void ItemRows::beginRelatedRows(OutputFlavour flavour, const std::vector<ItemRecord*>& items) {
  relatedStarts_.clear();
  // Resets the spans of the list before, whose offsets mean nothing in the new text; an index that
  // no item fills stays an empty span.
  relatedStartSpans_.assign(items.size(), Span{});
  for (const ItemRecord* item : items) {
    const ItemRecord& related = *item;
    // An offset and not a pointer, because the string may move its buffer as the later starts are
    // added.
    const auto begin = static_cast<std::uint32_t>(relatedStarts_.size());
    const unsigned number = related.definition->crossReference;
    relatedStarts_ += flavour == OutputFlavour::Rtf ? "{      }" : "      ";
    appendItemName(relatedStarts_, flavour, related, NameForm::Link, number, kHtmlReportPages[kCallTreePage]);
    switch (flavour) {
      case OutputFlavour::Plain:
        platform::appendFormatted(relatedStarts_, "  (%u) <", number);
        break;
      case OutputFlavour::Html:
        platform::appendFormatted(relatedStarts_, "  (<A HREF=\"#x%u\">%u</A>) &lt;", number, number);
        break;
      case OutputFlavour::Rtf:
        // The reader sees the bare number, while the hidden text after it holds the jump's context
        // number: with numbers_.x at 1000, item 12 shows 12 and jumps to 1012. The last group is
        // left open after "<"; writeRelated closes it.
        platform::appendFormatted(relatedStarts_, "{  (}{\\uldb %u}{\\v %lu}{) <", number,
                                  static_cast<unsigned long>(numbers_.x) + number);
        break;
    }
    // Starts lie end to end, so two of 40 and 50 characters get the spans 0 to 40 and 40 to 90.
    relatedStartSpans_[related.reportIndex] = Span{begin, static_cast<std::uint32_t>(relatedStarts_.size())};
  }
}

// Completes the start kept for this item, so out.flavour must be the one given to beginRelatedRows
// and the item one of that list. In plain text a start ending in "(12) <" with 3 calls and
// recursion goes on as "3, recursion>" and a line end.
void ItemRows::writeRelated(const Rendering& out, const ItemRecord& related, unsigned calls, bool recursion) {
  const Span span = relatedStartSpans_[related.reportIndex];
  console_.ReportText(out.file, std::string_view(relatedStarts_.data() + span.begin, span.end - span.begin));
  // The calls and what ends the row, which is short enough for a buffer of its own.
  char rest[48];
  // A 32-bit count has at most 10 digits, so the 12 characters suffice and ptr stands just past
  // the last digit. The longest row end is the RTF one: 10 digits, 11 for ", recursion" and 9 for
  // the ending make 30 of the 48.
  char* p = std::to_chars(rest, rest + 12, calls).ptr;
  // Copies without a bounds check and writes no NUL; the length comes from p at the end. A longer
  // ending must still fit in rest.
  auto append = [&p](std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  };
  if (recursion) append(", recursion");
  switch (out.flavour) {
    case OutputFlavour::Plain:
      append(">\n");
      break;
    case OutputFlavour::Html:
      append("&gt;\n");
      break;
    case OutputFlavour::Rtf:
      // The brace after ">" closes the group that the prepared start left open; the second group
      // holds the paragraph end.
      append(">}{\n\\par}");
      break;
  }
  console_.ReportText(out.file, std::string_view(rest, static_cast<std::size_t>(p - rest)));
}

// The word in what goes into the row as it is, without escaping, so it has to be free of
// characters that HTML or RTF treat as markup.
void ItemRows::writeNoRelated(const Rendering& out, const char* what) {
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(f, "      <no %s>\n", what);
      break;
    case OutputFlavour::Html:
      console_.ReportPrint(f, "      &lt;no %s&gt;\n", what);
      break;
    case OutputFlavour::Rtf:
      console_.ReportPrint(f, "{      <no %s>}{\n\\par}", what);
      break;
  }
}

// Holds the target that the numbers in the other rows lead to: the anchor "x12" in HTML, and in
// RTF a "#" footnote with the context number, 1012 for item 12 with numbers_.x at 1000. Both sums
// must stay the same as in the rows that link here. The definition and its file are read
// unchecked, so the item needs both.
void ItemRows::writeOwnLine(const Rendering& out, const ItemRecord& item) {
  const DefinitionRecord& definition = *item.definition;
  const unsigned number = definition.crossReference;
  const SourceFileRecord& file = *definition.file;
  const unsigned line = definition.line, callsTo = definition.callsTo, memberCalls = definition.memberCalls;
  const char* const tag = statusTag(item.status, out.flavour);
  // Named objects, because the format calls below take pointers into their text.
  const EscapedText directory(out.flavour, file.directory), fileName(out.flavour, file.name);
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(f, "%s()  (%u) %s <%s%s, %u> <%u calls to, %u calls from>\n", item.name.c_str(), number,
                           tag, directory.c_str(), fileName.c_str(), line, callsTo, memberCalls);
      break;
    case OutputFlavour::Html:
      writeItemName(out, item, NameForm::Link, kHtmlReportPages[kCallTreePage]);
      console_.ReportPrint(f,
                           "<A NAME=\"x%u\">  (%u) %s &lt;<A HREF=\"%s#f%u\">%s%s</A>, %u&gt; &lt;%u calls to, %u calls from&gt;\n",
                           number, number, tag, kHtmlReportPages[kFilesPage], static_cast<unsigned>(file.number),
                           directory.c_str(), fileName.c_str(), line, callsTo, memberCalls);
      break;
    case OutputFlavour::Rtf:
      writeItemName(out, item, NameForm::Link);
      // The hidden number after the file name is numbers_.x2 plus the file's number, the same sum
      // that writeFileHeading puts in its footnote.
      console_.ReportPrint(f,
                           "#{\\footnote %lu}{   (%u) %s <}{\\uldb %s%s}{\\v %lu}{, %u> <%u calls to, %u calls from>}{\n\\par}",
                           static_cast<unsigned long>(numbers_.x) + number, number, tag, directory.c_str(),
                           fileName.c_str(), static_cast<unsigned long>(numbers_.x2) + file.number, line, callsTo,
                           memberCalls);
      break;
  }
}

// The number is taken from the definition, which the second name shares with the first, so the row
// leads to the entry where the relations are listed instead of repeating them.
void ItemRows::writeShownAt(const Rendering& out, const ItemRecord& item) {
  const unsigned number = item.definition->crossReference;
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      // The reference ends without a line end, which is added here.
      writeReference(out, item, TreeNote::RelationsShown, number);
      console_.ReportText(f, "\n");
      break;
    case OutputFlavour::Html:
      writeItemName(out, item, NameForm::Link, kHtmlReportPages[kCallTreePage]);
      console_.ReportPrint(f, "<I>  ...relations shown at (<A HREF=\"#x%u\">%u</A>)</I>\n", number, number);
      break;
    case OutputFlavour::Rtf:
      writeItemName(out, item, NameForm::Link);
      console_.ReportPrint(f, "{  ...relations shown at (}{\\uldb %u}{\\v %lu}{)}{\n\\par}", number,
                           static_cast<unsigned long>(numbers_.x) + number);
      break;
  }
}

// RTF readers ignore a bare line end in the text, so there the empty line needs a paragraph mark.
void ItemRows::writeEntrySeparator(const Rendering& out) {
  console_.ReportText(out.file, out.flavour == OutputFlavour::Rtf ? "{\n\\par}" : "\n");
}

// Carries three links to different pages: the name to the call tree, the number to the "x" anchor
// from writeOwnLine, and the file to the "f" anchor from writeFileHeading.
void ItemRows::writeNameIndexEntry(platform::OutputFile* page, const ItemRecord& item) {
  const Rendering out{OutputFlavour::Html, page};
  const DefinitionRecord& definition = *item.definition;
  const SourceFileRecord& file = *definition.file;
  const unsigned number = definition.crossReference;
  const char* const tag = statusTag(item.status, OutputFlavour::Html);
  const EscapedText directory(OutputFlavour::Html, file.directory), fileName(OutputFlavour::Html, file.name);
  writeItemName(out, item, NameForm::Link, kHtmlReportPages[kCallTreePage]);
  console_.ReportPrint(page, "  (<A HREF=\"%s#x%u\">%u</A>) %s &lt;<A HREF=\"%s#f%u\">%s%s</A>, %u&gt;\n",
                       kHtmlReportPages[kCrossReferencePage], number, number, tag, kHtmlReportPages[kFilesPage],
                       static_cast<unsigned>(file.number), directory.c_str(), fileName.c_str(),
                       static_cast<unsigned>(definition.line));
}

// Kept to the bare name, which links to the item's "n" anchor in the call tree page.
void ItemRows::writeIndexFrameEntry(platform::OutputFile* page, const ItemRecord& item) {
  const EscapedText name(OutputFlavour::Html, item.name);
  console_.ReportPrint(page, "<A HREF=\"%s#n%u\">%s</A>\n", kHtmlReportPages[kCallTreePage],
                       static_cast<unsigned>(item.definition->crossReference), name.c_str());
}

// Sets the target for the file references: file 3 gets the anchor "f3", or with numbers_.x2 at
// 2000 the context number 2003. The RTF "K" footnote enters the file as a search keyword, by its
// name without the directory. Plain text gets no rows here, nor from the two functions below.
void ItemRows::writeFileHeading(const Rendering& out, const SourceFileRecord& file) {
  const EscapedText directory(out.flavour, file.directory), fileName(out.flavour, file.name);
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      break;
    case OutputFlavour::Html:
      console_.ReportPrint(f, "<A NAME=\"f%u\"><H3>%s%s</H3></A>\n", static_cast<unsigned>(file.number), directory.c_str(),
                           fileName.c_str());
      break;
    case OutputFlavour::Rtf:
      console_.ReportPrint(f, "#{\\footnote %lu}K{\\footnote %s}{\\b %s%s}{\n\\par}",
                           static_cast<unsigned long>(numbers_.x2) + file.number, fileName.c_str(), directory.c_str(),
                           fileName.c_str());
      break;
  }
}

// The name leads to the call tree and the number to the function's own line in the cross
// reference; in RTF that is the context number writeOwnLine defines.
void ItemRows::writeFileFunction(const Rendering& out, const ItemRecord& item) {
  const unsigned number = item.definition->crossReference;
  const char* const tag = statusTag(item.status, out.flavour);
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      break;
    case OutputFlavour::Html:
      writeItemName(out, item, NameForm::Link, kHtmlReportPages[kCallTreePage]);
      console_.ReportPrint(f, "  (<A HREF=\"%s#x%u\">%u</A>) %s\n", kHtmlReportPages[kCrossReferencePage], number, number,
                           tag);
      break;
    case OutputFlavour::Rtf:
      writeItemName(out, item, NameForm::Link);
      console_.ReportPrint(f, "{  (}{\\uldb %u}{\\v %lu}{) %s}", number, static_cast<unsigned long>(numbers_.x) + number,
                           tag);
      console_.ReportText(f, "{\n\\par}");
      break;
  }
}

// Leaves an empty line between one file's functions and the next heading.
void ItemRows::writeFileEnd(const Rendering& out) {
  switch (out.flavour) {
    case OutputFlavour::Plain:
      break;
    case OutputFlavour::Html:
      console_.ReportText(out.file, "\n");
      break;
    case OutputFlavour::Rtf:
      console_.ReportText(out.file, "{\n\\par}");
      break;
  }
}

}  // namespace kav
