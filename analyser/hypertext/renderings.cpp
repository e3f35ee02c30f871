/*
 * Decides which output files a report writes into and supplies what differs between them, the
 * status tags and the linked-file marks, along with the build date.
 */
#include "analyser/hypertext/renderings.h"

#include <array>

#include "analyser/analysis/item_tables.h"
#include "platform/clock.h"

namespace kav {

std::vector<Rendering> OutputSet::renderings(HtmlPage page) const {
  std::vector<Rendering> open;
  open.push_back({OutputFlavour::Plain, plain});
  if (html[page] != nullptr) open.push_back({OutputFlavour::Html, html[page]});
  if (rtf != nullptr) open.push_back({OutputFlavour::Rtf, rtf});
  return open;
}

const char* statusTag(std::uint16_t status, OutputFlavour flavour) {
  // Every tag made once: each line of the trees and lists writes one.
  struct Tags {
    std::array<std::string, 16> plain, html;
    Tags() {
      for (std::uint16_t bits = 0; bits < 16; ++bits) {
        const std::string letters = statusLetters(bits);
        // A combination without letters keeps its empty string, so the caller gets "" and not
        // "<>".
        if (letters.empty()) continue;
        plain[bits] = "<" + letters + ">";
        html[bits] = "&lt;" + letters + "&gt;";
      }
    }
  };
  static const Tags tags;
  // The masked value indexes tables of 16 entries, so these four flags must lie in the lowest four
  // bits.
  const std::size_t bits = status & (kDefinedStatus | kExternalStatus | kCalledStatus | kMacroStatus);
  return (flavour == OutputFlavour::Html ? tags.html : tags.plain)[bits].c_str();
}

std::uint16_t linkedMarkOf(OutputFlavour flavour) {
  switch (flavour) {
    case OutputFlavour::Plain:
      break;
    case OutputFlavour::Html:
      return kHtmlLinkedMark;
    case OutputFlavour::Rtf:
      return kRtfLinkedMark;
  }
  return 0;
}

BuildDate buildDate() {
  const std::tm fields = platform::calendarFields(platform::currentTime());
  // tm_mon counts from 0, so December's 11 becomes 12; the year stays as tm_year counts it.
  return BuildDate{fields.tm_mon + 1, fields.tm_mday, fields.tm_year};
}

}  // namespace kav
