#pragma once
// The frames around report bodies, for each rendering: the call tree page and topic, the
// cross reference page and topic, the file index page and the file table topic, the name
// index page, and the letter sections that group the entries of the HTML pages.

#include <string_view>

#include "analyser/core/console.h"
#include "analyser/hypertext/html_pages.h"
#include "analyser/hypertext/renderings.h"
#include "analyser/hypertext/rtf_topics.h"

namespace kav {

// The letter sections in their order; "0" stands for the names that do not begin with a letter.
inline constexpr std::string_view kLetterSections = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0";
// The one section of a rendering that does not group by letters.
inline constexpr char kAllNames = '*';

// The letter section of a name: its upper-cased ASCII initial, else "0".
char letterSectionOf(std::string_view name);
// The sections a rendering lists its entries in: the letter sections in HTML and RTF, one
// section of all names in plain text.
std::string_view sectionsOf(OutputFlavour flavour);

class ReportFrames {
 public:
  ReportFrames(Console& console, ContextNumbers numbers) : pages_(console), topics_(console, numbers) {}

  // The call tree page, and the RTF document with its call tree topic, begun together with the
  // call tree's heading. The topic ends before the file table, the page and the document at the
  // end of the run; each end first writes the beginning that no tree asked for, so that the
  // files stand complete also when no tree was written.
  void beginCallTree(OutputSet& outputs);
  void endCallTreeTopic(OutputSet& outputs);
  void endCallTreePage(OutputSet& outputs);
  void endDocument(OutputSet& outputs, const char* toolName);

  void beginCrossReference(const Rendering& out);
  void endCrossReference(const Rendering& out);
  void beginFileIndex(const Rendering& out);
  void endFileIndex(const Rendering& out);
  void beginNameIndex(const Rendering& out);
  void endNameIndex(const Rendering& out);
  void beginSection(const Rendering& out, char section);
  void endSection(const Rendering& out, char section);

  HtmlPages& pages() { return pages_; }

 private:
  // A page with letter sections: header, letter bar and "Go to" block, or the topic head.
  void beginLetterPage(const Rendering& out, HtmlPage page);
  void endLetterPage(const Rendering& out);

  HtmlPages pages_;
  RtfTopics topics_;
};

}  // namespace kav
