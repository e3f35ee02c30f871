/*
 * Opens page files and writes the fixed markup around the report rows, with titles, letter bar
 * words and links taken from one table by page number. A letter page starts with beginLetterPage,
 * takes its sections between beginLetterSection and endLetterSection, and needs writePageFooter at
 * its end; the call tree page has its own begin and end. No method records what is open, so the
 * caller must keep this order, or tags are left unclosed.
 */
#include "analyser/hypertext/html_pages.h"

#include <cstdio>

#include "analyser/hypertext/renderings.h"
#include "platform/banners.h"

namespace kav {

namespace {

// The format takes one "%s", the file name of the target page.
struct GoToLine {
  const char* format;
  HtmlPage target;
};

// Title, letter bar word (none on the call tree page) and "Go to" lines of each report page.
struct ReportPageFrame {
  const char* title;
  const char* letterBarWord;
  GoToLine goTo[3];
};

// Indexed by HtmlPage, so the rows must stay in the order of that enum and of kHtmlReportPages.
constexpr ReportPageFrame kReportPageFrames[kHtmlReportPageCount] = {
    {"KAV (TM) HTML calltree",
     nullptr,
     {{"<HR>\nGo to <A HREF=\"%s#INDEX\">name index</A><BR>\n", kNamesPage},
      {"Go to <A HREF=\"%s#INDEX\">file index</A><BR>\n", kFilesPage},
      {"Go to <A HREF=\"%s#INDEX\">cross reference index</A>\n", kCrossReferencePage}}},
    {"KAV (TM) HTML names",
     "Name",
     {{"<HR>\nGo to <A HREF=\"%s#INDEX\">file index</A><BR>\n", kFilesPage},
      {"Go to <A HREF=\"%s#INDEX\">calltree</A><BR>\n", kCallTreePage},
      {"Go to <A HREF=\"%s#INDEX\">cross reference index</A>\n", kCrossReferencePage}}},
    {"KAV (TM) HTML files",
     "File",
     {{"<HR>\nGo to <A HREF=\"%s#INDEX\">name index</A><BR>\n", kNamesPage},
      {"Go to <A HREF=\"%s#INDEX\">calltree</A><BR>\n", kCallTreePage},
      {"Go to <A HREF=\"%s#INDEX\">cross reference index</A>\n", kCrossReferencePage}}},
    {"KAV(TM) HTML cross reference",
     "Cross reference",
     {{"<HR>\nGo to <A HREF=\"%s#INDEX\">name index</A><BR>\n", kNamesPage},
      {"Go to <A HREF=\"%s#INDEX\">calltree</A><BR>\n", kCallTreePage},
      {"Go to <A HREF=\"%s#INDEX\">file index</A>\n", kFilesPage}}},
};

}  // namespace

bool openPage(platform::OutputFile& file, std::string_view name) {
  if (file.open(name, platform::StreamMode::Text, false, kHypertextBuffer)) return true;
  // For "KAV.HTM" the second try is "KAV.HT". An empty name stays as it is, since taking one from
  // its length would wrap around.
  std::string_view shortened = name.empty() ? name : name.substr(0, name.size() - 1);
  return file.open(shortened, platform::StreamMode::Text, false, kHypertextBuffer);
}

std::string prefixedPageName(const char* format) {
  char name[64];
  // A result longer than 63 characters is cut to fit and still ends with a NUL.
  std::snprintf(name, sizeof name, format, platform::kAnalyserName);
  return name;
}

bool HtmlPages::openOwnPage(platform::OutputFile& file, const std::string& name) {
  if (openPage(file, name)) return true;
  // The message gives the full name, though the last try used the shortened one.
  console_.ScreenPrint("\nerror opening output file %s: %s", name.c_str(), file.errorText().c_str());
  return false;
}

void HtmlPages::closeOwnPage(platform::OutputFile& file) { console_.CloseReportFile(file); }

void HtmlPages::writeCommentBlock(platform::OutputFile* file, const char* pageName) {
  const BuildDate date = buildDate();
  console_.ReportPrint(file, "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\n");
  console_.ReportPrint(file, "<!-- %s\n", platform::kAnalyserBanner);
  console_.ReportPrint(file, "     FILE: %s\n", pageName);
  console_.ReportPrint(file, "     DATE: %02d/%02d/%02d\n", date.month, date.day, date.year);
  console_.ReportPrint(file, "-->\n");
}

void HtmlPages::writePageHeader(platform::OutputFile* file, HtmlPage page) {
  writeCommentBlock(file, kHtmlReportPages[page]);
  console_.ReportPrint(file, "<HTML>\n<HEAD>\n<TITLE>%s</TITLE>\n</HEAD>\n", kReportPageFrames[page].title);
  // INDEX is the target of the "Go to" and "Back to" links. The other anchors catch links with
  // number 0: a definition without a file record gets file number 0, and its link "#f0" lands at
  // the top of the files page.
  console_.ReportPrint(file,
                       "<BODY>\n<A NAME=\"INDEX\"><A NAME=\"f0\"><A NAME=\"n0\"><A NAME=\"s0\"><A NAME=\"x0\">\n");
  console_.ReportPrint(file, "<H1>%s</H1>\n<HR>\n", platform::kAnalyserBanner);
}

// Closes the BODY and HTML elements that writePageHeader opened.
void HtmlPages::writePageFooter(platform::OutputFile* file) {
  const BuildDate date = buildDate();
  console_.ReportPrint(file, "<HR>\nHTML file built %02d/%02d/%02d with %s\n</BODY>\n</HTML>\n", date.month, date.day,
                       date.year, platform::kAnalyserBanner);
}

// The links lead to anchors that beginLetterSection writes, so the names "A" to "Z" and "others"
// must agree in both.
void HtmlPages::writeLetterBar(platform::OutputFile* file, const char* kindWord) {
  console_.ReportPrint(file, "<H2>%s index</H2>\n", kindWord);
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    console_.ReportPrint(file, "<A HREF=\"#%c\">%c</A>, ", letter, letter);
  console_.ReportPrint(file, "<A HREF=\"#others\">others</A>\n");
}

void HtmlPages::writeGoToBlock(platform::OutputFile* file, HtmlPage page) {
  for (const GoToLine& line : kReportPageFrames[page].goTo)
    console_.ReportPrint(file, line.format, kHtmlReportPages[line.target]);
}

// Not for the call tree page, whose letter bar word is null.
void HtmlPages::beginLetterPage(platform::OutputFile* file, HtmlPage page) {
  writePageHeader(file, page);
  writeLetterBar(file, kReportPageFrames[page].letterBarWord);
  writeGoToBlock(file, page);
}

// Leaves a PRE block open, which keeps the line ends and blanks of the rows that follow, until
// endLetterSection closes it.
void HtmlPages::beginLetterSection(platform::OutputFile* file, char section) {
  if (section == '0')
    console_.ReportPrint(file, "<HR>\n<A NAME=\"others\"></A><H2>others</H2>\n<PRE>\n");
  else
    console_.ReportPrint(file, "<HR>\n<A NAME=\"%c\"></A><H2>%c</H2>\n<PRE>\n", section, section);
}

void HtmlPages::endLetterSection(platform::OutputFile* file) {
  console_.ReportPrint(file, "</PRE>\nBack to <A HREF=\"#INDEX\">index</A>\n");
}

// The PRE block stays open for the tree's rows, whose indentation depends on it; endCallTreePage
// closes it.
void HtmlPages::beginCallTreePage(platform::OutputFile* file) {
  writePageHeader(file, kCallTreePage);
  console_.ReportPrint(file, "<H2>Calltree</H2>\n");
  writeGoToBlock(file, kCallTreePage);
  console_.ReportPrint(file, "<HR>\n<PRE>\n");
}

void HtmlPages::endCallTreePage(platform::OutputFile* file) {
  console_.ReportPrint(file, "</PRE>\n");
  writePageFooter(file);
}

void HtmlPages::beginIndexFramePage(platform::OutputFile* file, const char* pageName) {
  writeCommentBlock(file, pageName);
  console_.ReportPrint(file, "<HTML>\n<HEAD>\n<TITLE>%s (TM) HTML index</TITLE>\n</HEAD>\n", platform::kAnalyserName);
  // Links on this page open in the frame or window named "display" unless they name a target of
  // their own.
  console_.ReportPrint(file, "<BODY>\n<BASE TARGET=\"display\">\n");
  console_.ReportPrint(file, "<H3>Alphabetical index</H3>\n<PRE>\n");
}

// Ends the page without writePageFooter, so it carries no build line.
void HtmlPages::endIndexFramePage(platform::OutputFile* file) {
  console_.ReportPrint(file, "</PRE>\n</BODY>\n</HTML>\n");
}

}  // namespace kav
