#pragma once
// The geometry of the tree reports: the column and open bar of every nesting level, and the
// starts of the lines drawn from them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

inline constexpr std::size_t kIndentationLevels = 1000;

struct Indentation {
  struct Level {
    std::uint16_t column = 0;
    bool more = false;
  };
  std::array<Level, kIndentationLevels> levels;
};

// The start of one tree line: with the tree characters for plain text, with "|" for HTML and
// RTF. Each is the line end of the line before, then the bars and blanks, which hold no line end.
struct LineStart {
  std::string_view plain;
  std::string_view marked;
};

// The line starts of the levels on the current path, kept as one line: a line end, then at the
// column of every level above the current one its bar (the vertical while the level has
// entries to come, else a blank), blanks in between. A level's bars can only change while that
// level writes its own entries, never while a level below it is open; so the start of a level's
// lines is the beginning of this line, as long as the level's column, and no line is built
// again for every entry. Trees of a thousand levels write lines of 3000 characters.
class TreeLineStarts {
 public:
  TreeLineStarts(char vertical, bool marked);

  // One change of the line, in the numbers the levels give it: the walk of a tree makes it, and
  // whoever writes the walk's rows elsewhere repeats it on a copy of the line.
  struct Change {
    enum class Kind : std::uint8_t { Begin, Enter, Spacer };
    Kind kind = Kind::Begin;
    bool more = false;         // Enter, Spacer: whether the bar set is drawn
    std::uint16_t length = 0;  // Begin, Enter: the line's length after it
    std::uint16_t bar = 0;     // Enter, Spacer: where the bar is set
  };
  // A new tree: its level 0.
  static Change begins(const Indentation& indentation);
  // The path goes one level down, to the given level: the bar of the level above as its flag
  // stands now, blanks up to the new level's column.
  static Change enters(const Indentation& indentation, int level);
  // The line between two subtrees (plain text only), up to the bar of the deepest open level up
  // to the given one.
  static Change spacerOf(const Indentation& indentation, int level);
  // Makes the change; a spacer's is the line end and the bars it writes.
  std::string_view apply(const Change& change);

  void begin(const Indentation& indentation) { apply(begins(indentation)); }
  void enter(const Indentation& indentation, int level) { apply(enters(indentation, level)); }
  std::string_view spacer(const Indentation& indentation, int level) { return apply(spacerOf(indentation, level)); }
  LineStart at(const Indentation& indentation, int level) const { return upTo(lengthAt(indentation, level)); }
  static std::size_t lengthAt(const Indentation& indentation, int level) {
    return 1 + indentation.levels[level].column;
  }
  // The start of a line of the given length.
  LineStart upTo(std::size_t length) const;

 private:
  void setBar(std::size_t position, bool more);

  char vertical_;
  bool marked_;
  std::string plainLine_;
  std::string markedLine_;
};

}  // namespace kav
