#pragma once
// The three renderings of every report: plain text in the output file, HTML in its page, RTF
// in its topic; and the forms that names and status tags take in each.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analyser/hypertext/html_pages.h"
#include "platform/streams.h"

namespace kav {

enum class OutputFlavour { Plain, Html, Rtf };

struct Rendering {
  OutputFlavour flavour;
  platform::OutputFile* file;
};

// The files a report may write into; a file that is not open is none.
struct OutputSet {
  platform::OutputFile* plain = nullptr;
  std::array<platform::OutputFile*, kHtmlReportPageCount> html{};
  platform::OutputFile* rtf = nullptr;

  platform::OutputFile* htmlPage(HtmlPage page) const { return html[page]; }
  // The renderings of a report in the fixed order plain, HTML (the given page), RTF: plain
  // always (writing into no file is writing nothing), the others when their file is open.
  std::vector<Rendering> renderings(HtmlPage page) const;
};

// "<DMEC>" with the letters of the status ("&lt;DMEC&gt;" in HTML); empty without any letter.
std::string statusTag(std::uint16_t status, OutputFlavour flavour);
// The name as HTML writes it: "&" as "&amp;", the placeholder name with its angle brackets escaped.
std::string escapedName(const std::string& name);

}  // namespace kav
