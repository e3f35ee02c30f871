#include "analyser/hypertext/item_rows.h"

#include "analyser/hypertext/escaping.h"

namespace kav {

namespace {

constexpr const char* kRelationsShown = "  ...relations shown at (%u)";
constexpr const char* kRecursiveCall = "  ...recursive call";

}  // namespace

int ItemRows::writeItemName(const Rendering& out, const ItemRecord& item, NameForm form, const char* targetPage) {
  const EscapedText name(out.flavour, item.name);
  const unsigned number = item.definition->crossReference;
  platform::OutputFile* f = out.file;
  int written = 0;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      written += console_.ReportPrint(f, "%s()", name.c_str());
      break;
    case OutputFlavour::Html:
      if (form == NameForm::Anchor) {
        written += console_.ReportPrint(f, "<A NAME=\"n%u\"><B>", number);
        written += console_.ReportPrint(f, "%s", name.c_str());
        written += console_.ReportPrint(f, "()</B>");
        written += console_.ReportPrint(f, "</A>");
      } else {
        written += console_.ReportPrint(f, "<A HREF=\"%s#n%u\">", targetPage, number);
        written += console_.ReportPrint(f, "%s", name.c_str());
        written += console_.ReportPrint(f, "</A>");
        written += console_.ReportPrint(f, "()");
      }
      break;
    case OutputFlavour::Rtf:
      if (form == NameForm::Anchor) {
        written += console_.ReportPrint(f, "#{\\footnote %u}K{\\footnote %s}{\\b ", number, name.c_str());
        written += console_.ReportPrint(f, "%s", name.c_str());
        written += console_.ReportPrint(f, "()}");
      } else {
        written += console_.ReportPrint(f, "{\\uldb ");
        written += console_.ReportPrint(f, "%s", name.c_str());
        written += console_.ReportPrint(f, "}{\\v %u}{()}", number);
      }
      break;
  }
  return written;
}

void ItemRows::writeAttributes(const Rendering& out, const ItemRecord& item) {
  const DefinitionRecord& definition = *item.definition;
  const unsigned number = definition.crossReference;
  const std::string tag = statusTag(item.status, out.flavour);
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
    case OutputFlavour::Plain:
      console_.ReportPrint(f, "  (%u) %s", number, tag.c_str());
      if (defined)
        console_.ReportPrint(f, " <%s%s, %u>", directory.c_str(), fileName.c_str(), line);
      else
        console_.ReportPrint(f, " <?>");
      if (multiple) console_.ReportPrint(f, " <%u * defined>", count);
      break;
    case OutputFlavour::Html:
      console_.ReportPrint(f, "  <I>(<A HREF=\"%s#x%u\">%u</A>) %s", kHtmlReportPages[kCrossReferencePage], number,
                           number, tag.c_str());
      if (defined) {
        console_.ReportPrint(f, " &lt;<A HREF=\"%s#f%u\">%s%s</A>, %u&gt;", kHtmlReportPages[kFilesPage], fileNumber,
                             directory.c_str(), fileName.c_str(), line);
        if (file) file->marks |= kHtmlLinkedMark;
      } else {
        console_.ReportPrint(f, " &lt;?&gt;");
      }
      if (multiple) console_.ReportPrint(f, " &lt;%u * defined&gt;", count);
      console_.ReportPrint(f, "</I>");
      break;
    case OutputFlavour::Rtf: {
      const unsigned long x = numbers_.x, x2 = numbers_.x2;
      console_.ReportPrint(f, "{  (}{\\uldb %u}{\\v %lu}{) %s}", number, x + number, tag.c_str());
      if (defined) {
        console_.ReportPrint(f, "{ <}{\\uldb %s%s}{\\v %lu}{, %u>}", directory.c_str(), fileName.c_str(), x2 + fileNumber,
                             line);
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

void ItemRows::writeRelationsShown(const Rendering& out, unsigned number) {
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(f, kRelationsShown, number);
      break;
    case OutputFlavour::Html:
      console_.ReportPrint(f, "<I>");
      console_.ReportPrint(f, kRelationsShown, number);
      console_.ReportPrint(f, "</I>");
      break;
    case OutputFlavour::Rtf:
      console_.ReportPrint(f, "{");
      console_.ReportPrint(f, kRelationsShown, number);
      console_.ReportPrint(f, "}");
      break;
  }
}

void ItemRows::writeRecursiveCall(const Rendering& out, unsigned number) {
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(f, "%s", kRecursiveCall);
      console_.ReportPrint(f, " of (%u)", number);
      break;
    case OutputFlavour::Html:
      console_.ReportPrint(f, "<I>");
      console_.ReportPrint(f, "%s", kRecursiveCall);
      console_.ReportPrint(f, " of (%u)", number);
      console_.ReportPrint(f, "</I>");
      break;
    case OutputFlavour::Rtf:
      console_.ReportPrint(f, "{");
      console_.ReportPrint(f, "%s", kRecursiveCall);
      console_.ReportPrint(f, "}");
      console_.ReportPrint(f, "{ of (%u)}", number);
      break;
  }
}

void ItemRows::writeLineStart(const Rendering& out, const Indentation& indentation, int level, char vertical) {
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportText(f, indentation.lineStart(level, vertical));
      break;
    case OutputFlavour::Html:
      console_.ReportText(f, indentation.lineStart(level, '|'));
      break;
    case OutputFlavour::Rtf:
      console_.ReportPrint(f, "{\n\\par}{");
      console_.ReportText(f, indentation.lineStart(level, '|').substr(1));
      console_.ReportPrint(f, "}");
      break;
  }
}

void ItemRows::writeConnector(const Rendering& out, bool last, const CharacterSet& tree) {
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(f, "%c ", tree[last ? kBottomLeft : kTeeRight]);
      break;
    case OutputFlavour::Html:
      console_.ReportPrint(f, "+ ");
      break;
    case OutputFlavour::Rtf:
      console_.ReportPrint(f, "{+ }");
      break;
  }
}

void ItemRows::writeTreeEnd(const Rendering& out) {
  console_.ReportPrint(out.file, "%s", out.flavour == OutputFlavour::Rtf ? "{\n\\par}{\n\\par}" : "\n\n");
}

}  // namespace kav
