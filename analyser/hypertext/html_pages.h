#pragma once
// The HTML document set: the names of its pages, how a page file is opened, and the frame of
// every page (comment block, header with the top anchors, "Go to" block, letter bar, footer),
// the head and foot of the index frame page, and the navigation pages that put the reports
// into a browser window.

#include <string>
#include <string_view>

#include "analyser/core/console.h"
#include "platform/streams.h"

namespace kav {

// The four HTML report pages, open while the reports are written.
enum HtmlPage { kCallTreePage = 0, kNamesPage, kFilesPage, kCrossReferencePage };
inline constexpr int kHtmlReportPageCount = 4;
inline constexpr const char* kHtmlReportPages[kHtmlReportPageCount] = {"KAV.HTM", "KAVNAMES.HTM", "KAVFILES.HTM",
                                                                      "KAVXREF.HTM"};

// The pages written in one go after the report pages, their names formed from the tool name:
// the index frame page, then the navigation pages in the order they are written.
inline constexpr const char* kIndexFramePageFormat = "%sINDEX.HTM";
inline constexpr const char* kNavigationPageFormats[] = {"%sMAIN.HTM", "%sFRAME.HTM", "%sNAVIG.HTM", "%sCONT.HTM"};

// The HTML pages and the RTF file take many times the bytes of the output file: large buffers
// keep their writes few.
inline constexpr std::size_t kHypertextBuffer = 1 << 20;

// Creates a page; when that fails, once more under the name without its last character. Links
// keep naming the full name.
bool openPage(platform::OutputFile& file, std::string_view name);
// The name of a page formed from the tool name: "%sINDEX.HTM" gives "KAVINDEX.HTM".
std::string prefixedPageName(const char* format);

class HtmlPages {
 public:
  explicit HtmlPages(Console& console) : console_(console) {}

  // Opens a page that is written in one go; a page that cannot be created even under the
  // shortened name is reported and left out.
  bool openOwnPage(platform::OutputFile& file, const std::string& name);
  // Closes such a page; a failure of its last writes is the disk-full stop.
  void closeOwnPage(platform::OutputFile& file);

  // The document type line and the comment naming the program, the page and the date.
  void writeCommentBlock(platform::OutputFile* file, const char* pageName);
  // Comment block, HEAD with the page's title, the five top anchors and the banner heading.
  void writePageHeader(platform::OutputFile* file, HtmlPage page);
  void writePageFooter(platform::OutputFile* file);
  void writeLetterBar(platform::OutputFile* file, const char* kindWord);
  // The links to the tops of the three other report pages.
  void writeGoToBlock(platform::OutputFile* file, HtmlPage page);

  // Header, letter bar and "Go to" block of the name index, file index and cross reference pages.
  void beginLetterPage(platform::OutputFile* file, HtmlPage page);
  // A letter section, or with "0" the section "others".
  void beginLetterSection(platform::OutputFile* file, char section);
  void endLetterSection(platform::OutputFile* file);
  void beginCallTreePage(platform::OutputFile* file);
  void endCallTreePage(platform::OutputFile* file);
  void beginIndexFramePage(platform::OutputFile* file, const char* pageName);
  void endIndexFramePage(platform::OutputFile* file);

  // KAVMAIN.HTM, KAVFRAME.HTM, KAVNAVIG.HTM and KAVCONT.HTM, each created, written and closed.
  void writeNavigationPages();

 private:
  void writeMainPage(platform::OutputFile* file);
  void writeFramePage(platform::OutputFile* file);
  void writeButtonBarPage(platform::OutputFile* file);
  void writeContentPage(platform::OutputFile* file);

  Console& console_;
};

}  // namespace kav
