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
  // A line end and the bars of the open levels, for the blank line between two subtrees.
  std::string spacer(int level, char vertical) const;
};

}  // namespace kav
