/*
 * Escapes a text once, when the object is built, for the flavour it is written in. A table lookup
 * finds the first byte that needs escaping; if there is none, nothing is copied and the original
 * text is served. Otherwise the part before it is copied unchanged and the rest is built byte by
 * byte.
 */
#include "analyser/hypertext/escaping.h"

#include <algorithm>
#include <array>

namespace kav {

namespace {

// The bytes each rendering escapes, as tables: names are many and nearly all need nothing.
struct SpecialBytes {
  std::array<bool, 256> html{};
  std::array<bool, 256> rtf{};
  constexpr SpecialBytes() {
    for (unsigned char c : {'&', '<', '>'}) html[c] = true;
    for (unsigned char c : {'\\', '{', '}'}) rtf[c] = true;
  }
};
constexpr SpecialBytes kSpecialBytes;

// Null means that the flavour escapes nothing.
const std::array<bool, 256>* specialBytes(OutputFlavour flavour) {
  switch (flavour) {
    case OutputFlavour::Plain:
      break;
    case OutputFlavour::Html:
      return &kSpecialBytes.html;
    case OutputFlavour::Rtf:
      return &kSpecialBytes.rtf;
  }
  return nullptr;
}

// Takes only characters marked in the flavour's table: in HTML, whatever is not "&" or "<" is
// written as "&gt;".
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
  const std::array<bool, 256>* special = specialBytes(flavour);
  if (special == nullptr) return;
  // Without the cast, a char above 127 could be negative and index outside the table.
  auto isSpecial = [special](char c) { return (*special)[static_cast<unsigned char>(c)]; };
  auto first = std::find_if(text.begin(), text.end(), isSpecial);
  if (first == text.end()) return;
  escaped_ = true;
  buffer_.reserve(text.size() + 16);
  buffer_.assign(text.begin(), first);
  for (auto c = first; c != text.end(); ++c) {
    if (isSpecial(*c))
      appendEscaped(buffer_, flavour, *c);
    else
      buffer_ += *c;
  }
}

}  // namespace kav
