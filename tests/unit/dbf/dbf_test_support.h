#pragma once
// What the table tests share: a fresh folder (tests/support/temp_folder.h) and a small table
// laid out by hand from the file format, independently of the table code.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_folder.h"

namespace dbf_test {

namespace fs = std::filesystem;

using TableFolder = kav::testing::TempFolder;

inline std::string le16(unsigned value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8 & 0xFF)};
}
inline std::string le32(std::uint32_t value) { return le16(value & 0xFFFF) + le16(value >> 16); }
inline std::string zeros(std::size_t count) { return std::string(count, '\0'); }

// A descriptor: name in 11 bytes filled with 0x00, type, 4 zeros, length, decimals, 14 zeros.
inline std::string descriptor(const std::string& name, char type, unsigned length, unsigned decimals = 0) {
  return name + zeros(11 - name.size()) + type + zeros(4) + static_cast<char>(length) +
         static_cast<char>(decimals) + zeros(14);
}

// Two fields, NAME C 8 and CNT N 4: header length 32 * 2 + 34 = 98, record length 13; two
// records ("ALPHA", 12 and "BETA", -3, the second marked deleted), then 0x0A: 125 bytes.
inline constexpr unsigned kHandHeaderLength = 98;
inline constexpr unsigned kHandRecordLength = 13;
inline std::string handBuiltTable() {
  std::string bytes;
  bytes += '\x03';                       // version
  bytes += "\x60\x01\x0F";               // 1996-01-15
  bytes += le32(2);                      // records
  bytes += le16(kHandHeaderLength);      // header length
  bytes += le16(kHandRecordLength);      // record length
  bytes += zeros(20);
  bytes += descriptor("NAME", 'C', 8);
  bytes += descriptor("CNT", 'N', 4);
  bytes += "\x0D";
  bytes += zeros(1);
  bytes += " ALPHA     12";
  bytes += "*BETA      -3";
  bytes += "\x0A";
  return bytes;
}

}  // namespace dbf_test
