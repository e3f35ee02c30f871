#pragma once
// The three renderings of every report: plain text in the output file, HTML in its page, RTF
// in its topic; and the forms that status tags and dates take in each.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analyser/core/source_file_record.h"
#include "analyser/hypertext/html_pages.h"
#include "platform/streams.h"

namespace kav {

enum class OutputFlavour { Plain, Html, Rtf };

struct Rendering {
  OutputFlavour flavour;
  platform::OutputFile* file;
};

// How far the frames of the call tree page and of the RTF document stand written. The report
// run and then the run driver carry one of these in the same context, so that each end can
// first write the beginning that no call tree line ever asked for.
struct FrameProgress {
  bool callTreePageBegun = false;
  bool documentBegun = false;
  bool callTreeTopicOpen = false;
};

// The files a report may write into; a file that is not open is none.
struct OutputSet {
  platform::OutputFile* plain = nullptr;
  std::array<platform::OutputFile*, kHtmlReportPageCount> html{};
  platform::OutputFile* rtf = nullptr;
  FrameProgress progress;

  platform::OutputFile* htmlPage(HtmlPage page) const { return html[page]; }
  // The renderings of a report in the fixed order plain, HTML (the given page), RTF: plain
  // always (writing into no file is writing nothing), the others when their file is open.
  std::vector<Rendering> renderings(HtmlPage page) const;
};

// "<DMEC>" with the letters of the status ("&lt;DMEC&gt;" in HTML); empty without any letter.
const char* statusTag(std::uint16_t status, OutputFlavour flavour);
// The mark a file gets when the call tree of a rendering links to it (none in plain text).
std::uint16_t linkedMarkOf(OutputFlavour flavour);

// The local date at the time of writing, as pages and topics show it ("%02d/%02d/%02d").
struct BuildDate {
  int month;  // 1 to 12
  int day;
  int year;  // years since 1900: 96 for 1996, 101 for 2001
};
BuildDate buildDate();

}  // namespace kav
