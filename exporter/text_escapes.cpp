#include "exporter/text_escapes.h"

#include <cstdio>

namespace kavx {

namespace {

// The length of the well-formed UTF-8 sequence at the start of the text, 0 if there is none.
std::size_t sequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// Hands every character on as its UTF-8 bytes.
template <typename Take>
void forEachCharacter(std::string_view bytes, Take take) {
  while (!bytes.empty()) {
    std::size_t length = sequenceLength(bytes);
    if (length == 0) {
      const auto latin1 = static_cast<unsigned char>(bytes[0]);
      const char encoded[2] = {static_cast<char>(0xC0 | latin1 >> 6), static_cast<char>(0x80 | (latin1 & 0x3F))};
      take(std::string_view(encoded, 2));
      length = 1;
    } else {
      take(bytes.substr(0, length));
    }
    bytes.remove_prefix(length);
  }
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Every character as its UTF-8 bytes, a backslash before a quote and a backslash, and a control
// character as the format writes it.
template <typename Control>
void appendEscaped(std::string& out, std::string_view bytes, Control control) {
  forEachCharacter(bytes, [&](std::string_view character) {
    const auto c = static_cast<unsigned char>(character[0]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (isControl(c)) {
      control(c);
    } else {
      out += character;
    }
  });
}

}  // namespace

std::string utf8Text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  forEachCharacter(bytes, [&](std::string_view character) { text += character; });
  return text;
}

void appendJsonString(std::string& out, std::string_view bytes) {
  out += '"';
  appendEscaped(out, bytes, [&](unsigned char c) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
    out += escaped;
  });
  out += '"';
}

void appendDotText(std::string& out, std::string_view bytes) {
  appendEscaped(out, bytes, [&](unsigned char) { out += ' '; });
}

bool hasControlCharacter(std::string_view text) {
  for (char c : text)
    if (isControl(static_cast<unsigned char>(c))) return true;
  return false;
}

}  // namespace kavx
