// The four small pages that show the reports in a browser: the start page that sends the
// browser on to the frame page, the frame page with the content above and the button bar
// below, the button bar, and the content frame with the index on the left.

#include "analyser/hypertext/html_pages.h"
#include "platform/banners.h"

namespace kav {

// Writes the pages that hold the reports together in a browser, which then work through two script
// variables of the frame page: state, 1 with the index shown and 2 with it hidden, and source, the
// number of the chosen report. The frame page sets both and loads the content page and the button
// bar. A button changes them and loads a report; the bar and the content page read them again as
// they load. The report numbers and the order of the frames must therefore agree across the pages.
void HtmlPages::writeNavigationPages() {
  struct NavigationPage {
    const char* nameFormat;
    void (HtmlPages::*write)(platform::OutputFile*);
  };
  // A name format and its writer are paired by index, so a change of order in
  // kNavigationPageFormats has to be made here too.
  static constexpr NavigationPage kPages[] = {
      {kNavigationPageFormats[0], &HtmlPages::writeMainPage},
      {kNavigationPageFormats[1], &HtmlPages::writeFramePage},
      {kNavigationPageFormats[2], &HtmlPages::writeButtonBarPage},
      {kNavigationPageFormats[3], &HtmlPages::writeContentPage},
  };
  for (const NavigationPage& page : kPages) {
    const std::string name = prefixedPageName(page.nameFormat);
    platform::OutputFile file;
    // A page that can't be opened is passed over without closing it, and the remaining ones are
    // still written.
    if (!openOwnPage(file, name)) continue;
    writeCommentBlock(&file, name.c_str());
    (this->*page.write)(&file);
    closeOwnPage(file);
  }
}

// The script leaves for the frame page at once, so the text below is for a browser that runs no
// script.
void HtmlPages::writeMainPage(platform::OutputFile* file) {
  const char* prefix = platform::kAnalyserName;
  console_.ReportPrint(file, "<HTML>\n<SCRIPT LANGUAGE=\"JavaScript\">\n");
  // The comment marks keep a browser that doesn't know the script tag from showing its text; the
  // "//" hides the closing mark from the script itself.
  console_.ReportPrint(file, "<!--\nlocation='%sFRAME.HTM'\n//-->\n</SCRIPT>\n", prefix);
  console_.ReportPrint(file,
                       "<H2>You need a browser which supports <I>JavaScript</I> to view this HTML document!</H2>\n");
  console_.ReportPrint(file, "<H3>If you have such a browser then check if <I>JavaScript</I> is enabled!</H3>\n");
  console_.ReportPrint(file, "<H3>You can load the %s output with <A HREF=\"%s.HTM\">%s.HTM</A>.</H3>\n</HTML>\n",
                       prefix, prefix, prefix);
}

void HtmlPages::writeFramePage(platform::OutputFile* file) {
  const char* prefix = platform::kAnalyserName;
  console_.ReportPrint(file, "<HTML>\n<HEAD>\n<TITLE>%s</TITLE>\n</HEAD>\n", platform::kAnalyserTitle);
  // Set ahead of the frameset, because the framed pages read both as parent.state and
  // parent.source while they load. The start is the call tree with the index shown.
  console_.ReportPrint(file, "<SCRIPT LANGUAGE=\"JavaScript\">\nstate=1\nsource=1\n</SCRIPT>\n");
  // The bar takes 34 pixels and the content the rest. The content has to stay the first frame, as
  // the buttons address it as parent.frames[0].
  console_.ReportPrint(file, "<FRAMESET ROWS=\"*,34\">\n");
  console_.ReportPrint(file, "  <FRAME SRC=%sCONT.HTM>\n", prefix);
  console_.ReportPrint(file, "  <FRAME SRC=%sNAVIG.HTM SCROLLING=\"NO\" MARGINHEIGHT=\"0\" MARGINWIDTH=\"0\">\n", prefix);
  console_.ReportPrint(file, "</FRAMESET>\n</HTML>\n");
}

// Writes a script that writes the buttons: both states go into the page, and the browser picks one
// when the bar loads.
void HtmlPages::writeButtonBarPage(platform::OutputFile* file) {
  struct Button {
    const char* name;
    const char* value;
    HtmlPage page;  // loaded as parent.source 1, 2, 3, 4 in this order
  };
  // The position gives the source number that writeContentPage tests: "Name Index" is third, sets
  // parent.source to 3 and loads kNamesPage.
  static constexpr Button kButtons[] = {
      {"CALL", "Calltree", kCallTreePage},
      {"XREF", "Cross Reference", kCrossReferencePage},
      {"NAME", "Name Index", kNamesPage},
      {"FILE", "File Index", kFilesPage},
  };
  // With the index frame shown (state 1) the buttons load a report into its right-hand frame,
  // with it hidden (state 2) into the whole upper frame.
  auto writeButtons = [&](const char* target) {
    // Starts anew at each call, so a button has the same number in both states.
    int source = 0;
    for (const Button& button : kButtons) {
      // Leaves the tag open; the next line adds the onClick and closes it.
      console_.ReportPrint(file, "  document.write('<INPUT TYPE=\"BUTTON\" NAME=\"%s\" VALUE=\"%s\"')\n", button.name,
                           button.value);
      // The page name needs single quotes, as double ones enclose the onClick, and a backslash
      // before each, as the whole stands in a single-quoted script string.
      console_.ReportPrint(file, "  document.write(' onClick=\"parent.source=%d; %s.location=\\'%s\\'\">')\n", ++source,
                           target, kHtmlReportPages[button.page]);
    }
  };
  console_.ReportPrint(file, "<HTML>\n<HEAD>\n<TITLE>%s</TITLE>\n</HEAD>\n", platform::kAnalyserTitle);
  console_.ReportPrint(file, "<FORM>\n<CENTER>\n<SCRIPT LANGUAGE=\"JavaScript\">\n");

  console_.ReportPrint(file, "if (parent.state == 1)\n{\n");
  writeButtons("parent.frames[0].frames[1]");
  console_.ReportPrint(file, "  document.write('<INPUT TYPE=\"BUTTON\" NAME=\"HIDE\" VALUE=\"Hide Index Frame\"')\n");
  // Moves what the right-hand frame shows into the whole upper frame, then reloads the bar, which
  // now finds state 2 and offers "Show Index Frame".
  console_.ReportPrint(file,
                       "  document.write(' onClick=\"parent.state=2; parent.frames[0].location=parent.frames[0].frames[1].location; history.go(0)\">')\n");

  console_.ReportPrint(file, "}\nelse if (parent.state == 2)\n{\n");
  writeButtons("parent.frames[0]");
  console_.ReportPrint(file, "  document.write('<INPUT TYPE=\"BUTTON\" NAME=\"SHOW\" VALUE=\"Show Index Frame\"')\n");
  // Goes back through the content page, which picks its report by parent.source; state must be 1
  // by then, or that page writes no frames.
  console_.ReportPrint(file,
                       "  document.write(' onClick=\"parent.state=1; parent.frames[0].location=\\'%sCONT.HTM\\'; history.go(0)\">')\n",
                       platform::kAnalyserName);
  console_.ReportPrint(file, "}\n</SCRIPT>\n</CENTER>\n</FORM>\n</HTML>\n");
}

// Has a branch for state 1 only, since with the index hidden the upper frame holds a report and
// not this page.
void HtmlPages::writeContentPage(platform::OutputFile* file) {
  const char* prefix = platform::kAnalyserName;
  struct Choice {
    const char* test;
    HtmlPage page;
  };
  // The tests form one if-else chain in the browser, so their order counts and the text written
  // after each must stay a single statement.
  static constexpr Choice kChoices[] = {
      {"  if (parent.source== 1)\n", kCallTreePage},
      {"  else if (parent.source== 2)\n", kCrossReferencePage},
      {"  else if (parent.source== 3)\n", kNamesPage},
      {"  else if (parent.source== 4)\n", kFilesPage},
  };
  console_.ReportPrint(file, "<HTML>\n<SCRIPT LANGUAGE=\"JavaScript\">\n");
  console_.ReportPrint(file, "if (parent.state == 1)\n{\n");
  for (const Choice& choice : kChoices) {
    console_.ReportPrint(file, "%s", choice.test);
    // The doubled percent signs come out as "20%,80%". The index comes first, which makes the
    // report frame the frames[1] that the buttons load into.
    console_.ReportPrint(file,
                         "    document.write('<FRAMESET COLS=\"20%%,80%%\"> <FRAME SRC=\"%sINDEX.HTM\" NAME=\"index\"> <FRAME SRC=\"%s\" NAME=\"display\"> </FRAMESET>')\n",
                         prefix, kHtmlReportPages[choice.page]);
  }
  console_.ReportPrint(file, "}\n</SCRIPT>\n</HTML>\n");
}

}  // namespace kav
