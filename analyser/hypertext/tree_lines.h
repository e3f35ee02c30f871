#pragma once
// The geometry of the tree reports: the column and open bar of every nesting level.

#include <array>
#include <cstdint>
#include <string>

namespace kav {

inline constexpr std::size_t kIndentationLevels = 1000;

struct Indentation {
  struct Level {
    std::uint16_t column = 0;
    bool more = false;
  };
  std::array<Level, kIndentationLevels> levels;

  // A line end, then the bars of the levels below the given one, up to its column.
  std::string lineStart(int level, char vertical) const;
  // The same into a string kept by the caller, so that long trees allocate nothing per line.
  void lineStartInto(std::string& line, int level, char vertical) const;
  // A line end and the bars of the open levels, for the blank line between two subtrees.
  std::string spacer(int level, char vertical) const;
};

// The start of one call tree line, built once for all renderings: with the tree characters for
// plain text, with "|" for HTML and RTF.
struct LineStart {
  std::string plain;
  std::string marked;

  void build(const Indentation& indentation, int level, char vertical, bool hypertext) {
    indentation.lineStartInto(plain, level, vertical);
    if (hypertext) indentation.lineStartInto(marked, level, '|');
  }
};

}  // namespace kav
