#include "analyser/hypertext/renderings.h"

#include "analyser/analysis/item_tables.h"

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

std::string escapedName(const std::string& name) {
  if (name == kPlaceholderName) return "&lt;possible error - check source&gt;";
  std::string escaped;
  escaped.reserve(name.size());
  for (char c : name) {
    if (c == '&')
      escaped += "&amp;";
    else
      escaped += c;
  }
  return escaped;
}

}  // namespace kav
