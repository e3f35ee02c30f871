#include "analyser/hypertext/escaping.h"

namespace kav {

namespace {

const char* specialCharacters(OutputFlavour flavour) {
  switch (flavour) {
    case OutputFlavour::Plain:
      break;
    case OutputFlavour::Html:
      return "&<>";
    case OutputFlavour::Rtf:
      return "\\{}";
  }
  return "";
}

void appendEscaped(std::string& buffer, OutputFlavour flavour, char c) {
  if (flavour == OutputFlavour::Rtf) {
    buffer += '\\';
    buffer += c;
    return;
  }
  switch (c) {
    case '&':
      buffer += "&amp;";
      break;
    case '<':
      buffer += "&lt;";
      break;
    default:
      buffer += "&gt;";
      break;
  }
}

}  // namespace

EscapedText::EscapedText(OutputFlavour flavour, const std::string& text) : text_(text) {
  const char* special = specialCharacters(flavour);
  std::size_t next = text.find_first_of(special);
  if (*special == '\0' || next == std::string::npos) return;
  escaped_ = true;
  buffer_.reserve(text.size() + 16);
  std::size_t done = 0;
  for (; next != std::string::npos; next = text.find_first_of(special, done)) {
    buffer_.append(text, done, next - done);
    appendEscaped(buffer_, flavour, text[next]);
    done = next + 1;
  }
  buffer_.append(text, done, std::string::npos);
}

}  // namespace kav
