#include "analyser/hypertext/tree_lines.h"

namespace kav {

TreeLineStarts::TreeLineStarts(char vertical, bool marked) : vertical_(vertical), marked_(marked) {}

void TreeLineStarts::begin(const Indentation& indentation) {
  plainLine_.assign(1 + indentation.levels[0].column, ' ');
  plainLine_[0] = '\n';
  if (marked_) markedLine_ = plainLine_;
}

void TreeLineStarts::setBar(std::size_t position, bool more) {
  plainLine_[position] = more ? vertical_ : ' ';
  if (marked_) markedLine_[position] = more ? '|' : ' ';
}

void TreeLineStarts::enter(const Indentation& indentation, int level) {
  const Indentation::Level& above = indentation.levels[level - 1];
  const std::size_t length = 1 + indentation.levels[level].column;
  plainLine_.resize(length, ' ');
  if (marked_) markedLine_.resize(length, ' ');
  const std::size_t bar = 1 + above.column;
  setBar(bar, above.more);
  for (std::size_t blank = bar + 1; blank < length; ++blank) setBar(blank, false);
}

LineStart TreeLineStarts::at(const Indentation& indentation, int level) const {
  const std::size_t length = 1 + indentation.levels[level].column;
  return LineStart{std::string_view(plainLine_).substr(0, length),
                   marked_ ? std::string_view(markedLine_).substr(0, length) : std::string_view()};
}

std::string_view TreeLineStarts::spacer(const Indentation& indentation, int level) {
  int deepest = 0;
  for (int k = level; k > 0; --k)
    if (indentation.levels[k].more) {
      deepest = k;
      break;
    }
  const Indentation::Level& last = indentation.levels[deepest];
  const std::size_t bar = 1 + last.column;
  // The deepest open level may be the given one, whose bar the line does not hold yet.
  if (plainLine_.size() <= bar) plainLine_.resize(bar + 1, ' ');
  if (marked_ && markedLine_.size() <= bar) markedLine_.resize(bar + 1, ' ');
  setBar(bar, last.more);
  return std::string_view(plainLine_).substr(0, bar + 1);
}

}  // namespace kav
