#include "analyser/hypertext/item_rows.h"

namespace kav {

namespace {

constexpr const char* kRelationsShown = "  ...relations shown at (%u)";
constexpr const char* kRecursiveCall = "  ...recursive call";

}  // namespace

int ItemRows::writeItemName(const Rendering& out, const ItemRecord& item, NameForm form, const char* targetPage) {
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
      if (form == NameForm::Anchor) {
        written += console_.ReportPrint(f, "<A NAME=\"n%u\"><B>", number);
        written += console_.ReportPrint(f, "%s", escaped.c_str());
        written += console_.ReportPrint(f, "()</B>");
        written += console_.ReportPrint(f, "</A>");
      } else {
        written += console_.ReportPrint(f, "<A HREF=\"%s#n%u\">", targetPage, number);
        written += console_.ReportPrint(f, "%s", escaped.c_str());
        written += console_.ReportPrint(f, "</A>");
        written += console_.ReportPrint(f, "()");
      }
      break;
    }
    case OutputFlavour::Rtf:
      if (form == NameForm::Anchor) {
        written += console_.ReportPrint(f, "#{\\footnote %u}K{\\footnote %s}{\\b ", number, name);
        written += console_.ReportPrint(f, "%s", name);
        written += console_.ReportPrint(f, "()}");
      } else {
        written += console_.ReportPrint(f, "{\\uldb ");
        written += console_.ReportPrint(f, "%s", name);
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
      console_.ReportPrint(f, "  <I>(<A HREF=\"%s#x%u\">%u</A>) %s", kHtmlReportPages[kCrossReferencePage], number,
                           number, tag.c_str());
      if (defined) {
        console_.ReportPrint(f, " &lt;<A HREF=\"%s#f%u\">%s%s</A>, %u&gt;", kHtmlReportPages[kFilesPage], fileNumber,
                             directory, fileName, line);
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

void ItemRows::writeRelated(const Rendering& out, const ItemRecord& related, unsigned calls, bool recursion) {
  const unsigned number = related.definition->crossReference;
  const char* mark = recursion ? ", recursion" : "";
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(f, "      %s()  (%u) <%u%s>\n", related.name.c_str(), number, calls, mark);
      break;
    case OutputFlavour::Html:
      console_.ReportPrint(f, "      ");
      writeItemName(out, related, NameForm::Link, kHtmlReportPages[kCallTreePage]);
      console_.ReportPrint(f, "  (<A HREF=\"#x%u\">%u</A>) &lt;%u%s&gt;\n", number, number, calls, mark);
      break;
    case OutputFlavour::Rtf:
      console_.ReportPrint(f, "{      }");
      writeItemName(out, related, NameForm::Link);
      console_.ReportPrint(f, "{  (}{\\uldb %u}{\\v %lu}{) <%u%s>}{\n\\par}", number,
                           static_cast<unsigned long>(numbers_.x) + number, calls, mark);
      break;
  }
}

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

void ItemRows::writeOwnLine(const Rendering& out, const ItemRecord& item) {
  const DefinitionRecord& definition = *item.definition;
  const unsigned number = definition.crossReference;
  const SourceFileRecord& file = *definition.file;
  const unsigned line = definition.line, callsTo = definition.callsTo, memberCalls = definition.memberCalls;
  const std::string tag = statusTag(item.status, out.flavour);
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(f, "%s()  (%u) %s <%s%s, %u> <%u calls to, %u calls from>\n", item.name.c_str(), number,
                           tag.c_str(), file.directory.c_str(), file.name.c_str(), line, callsTo, memberCalls);
      break;
    case OutputFlavour::Html:
      writeItemName(out, item, NameForm::Link, kHtmlReportPages[kCallTreePage]);
      console_.ReportPrint(f,
                           "<A NAME=\"x%u\">  (%u) %s &lt;<A HREF=\"%s#f%u\">%s%s</A>, %u&gt; &lt;%u calls to, %u calls "
                           "from&gt;\n",
                           number, number, tag.c_str(), kHtmlReportPages[kFilesPage], static_cast<unsigned>(file.number),
                           file.directory.c_str(), file.name.c_str(), line, callsTo, memberCalls);
      break;
    case OutputFlavour::Rtf:
      writeItemName(out, item, NameForm::Link);
      console_.ReportPrint(f,
                           "#{\\footnote %lu}{   (%u) %s <}{\\uldb %s%s}{\\v %lu}{, %u> <%u calls to, %u calls "
                           "from>}{\n\\par}",
                           static_cast<unsigned long>(numbers_.x) + number, number, tag.c_str(), file.directory.c_str(),
                           file.name.c_str(), static_cast<unsigned long>(numbers_.x2) + file.number, line, callsTo,
                           memberCalls);
      break;
  }
}

void ItemRows::writeShownAt(const Rendering& out, const ItemRecord& item) {
  const unsigned number = item.definition->crossReference;
  platform::OutputFile* f = out.file;
  switch (out.flavour) {
    case OutputFlavour::Plain:
      console_.ReportPrint(f, "%s()", item.name.c_str());
      console_.ReportPrint(f, kRelationsShown, number);
      console_.ReportPrint(f, "\n");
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

void ItemRows::writeEntrySeparator(const Rendering& out) {
  console_.ReportPrint(out.file, "%s", out.flavour == OutputFlavour::Rtf ? "{\n\\par}" : "\n");
}

}  // namespace kav
