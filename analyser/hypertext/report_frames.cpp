#include "analyser/hypertext/report_frames.h"

#include "analyser/hypertext/html_pages.h"
#include "platform/dos_path.h"

namespace kav {

char letterSectionOf(std::string_view name) {
  const char initial = name.empty() ? '\0' : platform::upperAscii(name[0]);
  return initial >= 'A' && initial <= 'Z' ? initial : '0';
}

std::string_view sectionsOf(OutputFlavour flavour) {
  static constexpr char kOneSection[] = {kAllNames, '\0'};
  return flavour == OutputFlavour::Plain ? std::string_view(kOneSection) : kLetterSections;
}

bool sectionHolds(char section, std::string_view name) { return section == kAllNames || letterSectionOf(name) == section; }

void ReportFrames::beginCrossReference(const Rendering& out) {
  if (out.flavour != OutputFlavour::Html) return;
  console_.ReportPrint(out.file, "<HR>\nGo to <A HREF=\"%s#INDEX\">name index</A><BR>\n", kHtmlReportPages[kNamesPage]);
  console_.ReportPrint(out.file, "Go to <A HREF=\"%s#INDEX\">calltree</A><BR>\n", kHtmlReportPages[kCallTreePage]);
  console_.ReportPrint(out.file, "Go to <A HREF=\"%s#INDEX\">file index</A>\n", kHtmlReportPages[kFilesPage]);
}

void ReportFrames::beginSection(const Rendering& out, char section) {
  if (out.flavour != OutputFlavour::Html) return;
  if (section == '0')
    console_.ReportPrint(out.file, "<HR>\n<A NAME=\"others\"></A><H2>others</H2>\n<PRE>\n");
  else
    console_.ReportPrint(out.file, "<HR>\n<A NAME=\"%c\"></A><H2>%c</H2>\n<PRE>\n", section, section);
}

void ReportFrames::endSection(const Rendering& out, char) {
  if (out.flavour != OutputFlavour::Html) return;
  console_.ReportPrint(out.file, "</PRE>\nBack to <A HREF=\"#INDEX\">index</A>\n");
}

void ReportFrames::endCrossReference(const Rendering&) {}

}  // namespace kav
