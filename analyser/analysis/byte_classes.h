#pragma once
// Byte tables of the scanner, built at compile time: which bytes are blanks, which end a symbol
// and which a symbol's fast path may copy straight from the read buffer.

#include <array>
#include <string_view>

namespace kav {

constexpr bool isBlankByte(int c) { return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20; }

// Index 0 is the end mark; c + 1 for every byte. The extra bytes end a symbol too.
constexpr std::array<bool, 257> symbolEnds(std::string_view extra = {}) {
  std::array<bool, 257> ends{};
  ends[0] = true;
  for (int c = 0; c < 256; ++c) {
    bool delimiter = c == '(' || c == ')' || c == '\n' || c == '\'' || c == '`' || c == '"' || c == ';' || c == ',';
    ends[c + 1] = isBlankByte(c) || delimiter || extra.find(static_cast<char>(c)) != std::string_view::npos;
  }
  return ends;
}

// Bytes that read char passes on unchanged and that neither end a symbol nor need a rule of
// their own (the escapes).
constexpr std::array<bool, 256> plainSymbolBytes(const std::array<bool, 257>& ends, std::string_view escapes = {}) {
  std::array<bool, 256> plain{};
  for (int c = 0x21; c <= 0x7E; ++c)
    plain[c] = !ends[c + 1] && escapes.find(static_cast<char>(c)) == std::string_view::npos;
  return plain;
}

// The plain symbol bytes that may start a symbol: "?" and "#" start forms of their own.
constexpr std::array<bool, 256> plainSymbolStarts(const std::array<bool, 256>& plain) {
  std::array<bool, 256> starts = plain;
  starts['?'] = starts['#'] = false;
  return starts;
}

}  // namespace kav
