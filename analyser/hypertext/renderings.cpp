#include "analyser/hypertext/renderings.h"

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

std::string statusTag(std::uint16_t status, OutputFlavour flavour) {
  std::string letters = statusLetters(status);
  if (letters.empty()) return letters;
  if (flavour == OutputFlavour::Html) return "&lt;" + letters + "&gt;";
  return "<" + letters + ">";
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
  return BuildDate{fields.tm_mon + 1, fields.tm_mday, fields.tm_year};
}

}  // namespace kav
