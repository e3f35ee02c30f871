#pragma once
// The switches, values and name lists of one run, filled while the options are read.

#include <array>
#include <cstdint>
#include <string>

#include "analyser/core/name_list.h"

namespace kav {

inline constexpr const char* kDefaultOutputFile = "KAV.LST";
inline constexpr const char* kDefaultRtfFile = "KAV.RTF";
inline constexpr const char* kDefaultTagsFile = "TAGS";
inline constexpr const char* kDefaultDatabaseBase = "ZOR";
inline constexpr const char* kLogFileName = "KAV.LOG";
inline constexpr unsigned kMaximumWarningLevel = 4;
inline constexpr unsigned kMaximumNestingLevel = 999;
// Option tokens, list lines and the start function name hold at most this many characters.
inline constexpr std::size_t kOptionTextLimit = 299;

// Positions of the 11 characters of a drawing set.
enum CharacterIndex : int {
  kHorizontal = 0, kVertical, kTopLeft, kTopRight, kBottomLeft, kBottomRight,
  kTeeDown, kTeeUp, kTeeRight, kTeeLeft, kCross
};
using CharacterSet = std::array<unsigned char, 11>;
inline constexpr CharacterSet kSingleLineSet = {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9, 0xC2, 0xC1, 0xC3, 0xB4, 0xC5};
inline constexpr CharacterSet kDoubleLineSet = {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC, 0xCB, 0xCA, 0xCC, 0xB9, 0xCE};
inline constexpr CharacterSet kAsciiSet = {'-', '|', '+', '+', '+', '+', '+', '+', '+', '+', '+'};

struct RunOptions {
  // Switches, named by their option letters.
  bool XSCHEME = false, XLAMBDA = false, defmacro = false;
  // Reads today's syntax (|symbols|, #; and #+, nested definitions, ...) beyond the old rules.
  bool XMODERN = false;
  bool R = false, m = false, a = false, f = false, i = false, noundef = false, u = false;
  bool l = false, l1 = false, n = false, na = false, c = false, cs = false;
  bool Z = false, Zs = false, z = false, C = false, Cs = false, y = false;
  bool S = false, Q = false, N = false, charwarn = false;
  bool RATIONAL = false, TAGS = false, HTML = false, RTF = false, e = false;
  bool G = false, g = false, touch = false, cmdline = false, time = false;
  // Always in force; no option turns them off.
  bool p = true, r = true, x = true, s = true, twoPass = true;

  std::uint16_t maxNestingLevel = kMaximumNestingLevel;
  std::uint16_t warningMask = 15;
  char textSeparator = '\t';
  std::string outputFileName = kDefaultOutputFile;
  std::string rtfFileName = kDefaultRtfFile;
  std::string tagsFileName = kDefaultTagsFile;
  std::string databaseWriteBase = kDefaultDatabaseBase;
  std::string databaseReadBase = kDefaultDatabaseBase;
  std::string startFunctionName;
  CharacterSet treeCharacters = kSingleLineSet;
  CharacterSet boxCharacters = kDoubleLineSet;

  NameList searchNames;        // -S
  NameList dumpFileNames;      // -Q
  NameList ignoredMembers;     // -i
  NameList externalNames;      // -E
  NameList linkDefinitions;    // -D, the raw text of each definition
  NameList optionEcho;         // every option text read, without its "-"
  NameList sourceEcho;         // every source name of the command line and the list files

  // Warning classes: class 1 is shown from level 1, class 2 from level 2.
  bool warnClass1() const { return (warningMask & 1) != 0; }
  bool warnClass2() const { return (warningMask & 2) != 0; }
};

}  // namespace kav
