#include "navigator/pattern.h"

namespace kavn {

Pattern normalisePattern(std::string_view given) {
  // Tabs count as blanks; leading and trailing blanks go, inner runs become one blank.
  std::string text;
  text.reserve(given.size());
  for (char c : given) {
    if (c == '\t') c = ' ';
    if (c == ' ' && (text.empty() || text.back() == ' ')) continue;
    text += c;
  }
  if (!text.empty() && text.back() == ' ') text.pop_back();

  Pattern pattern;
  if (!text.empty() && text[0] == '*') {
    // A star anywhere after this one is an ordinary character of the substring.
    pattern.text = text.substr(1);
    pattern.mode = pattern.text.empty() ? MatchMode::StartString : MatchMode::Substring;
  } else if (std::size_t star = text.find('*'); star != std::string::npos) {
    pattern.text = text.substr(0, star);
    pattern.mode = MatchMode::StartString;
  } else {
    pattern.text = std::move(text);
    pattern.mode = MatchMode::Exact;
  }
  return pattern;
}

bool matches(std::string_view value, std::string_view text, MatchMode mode) {
  switch (mode) {
    case MatchMode::Exact:
      return value == text;
    case MatchMode::StartString:
      return value.substr(0, text.size()) == text;
    case MatchMode::Substring:
      return value.find(text) != std::string_view::npos;
  }
  return false;
}

}  // namespace kavn
