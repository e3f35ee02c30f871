/*
 * Keeps the start of a tree's lines in one buffer that is edited as the walk moves, with a second
 * one beside it when marked lines are wanted. The static functions turn the indentation into
 * Change records, and apply carries them out without looking at the indentation, so replaying them
 * in order on a copy gives the same line. A Begin has to come first, as it sets the line end.
 */
#include "analyser/hypertext/tree_lines.h"

namespace kav {

TreeLineStarts::TreeLineStarts(char vertical, bool marked) : vertical_(vertical), marked_(marked) {}

TreeLineStarts::Change TreeLineStarts::begins(const Indentation& indentation) {
  Change change;
  change.kind = Change::Kind::Begin;
  change.length = static_cast<std::uint16_t>(lengthAt(indentation, 0));
  return change;
}

TreeLineStarts::Change TreeLineStarts::enters(const Indentation& indentation, int level) {
  const Indentation::Level& above = indentation.levels[level - 1];
  Change change;
  change.kind = Change::Kind::Enter;
  change.more = above.more;
  change.length = static_cast<std::uint16_t>(lengthAt(indentation, level));
  // With columns 1 and 4 for levels 0 and 1, the bar goes to position 2 and the length is 5, since
  // position 0 holds the line end.
  change.bar = static_cast<std::uint16_t>(1 + above.column);
  return change;
}

TreeLineStarts::Change TreeLineStarts::spacerOf(const Indentation& indentation, int level) {
  int deepest = 0;
  // Level 0 is the fallback when no deeper level is open; its own flag then decides between bar
  // and blank.
  for (int k = level; k > 0; --k)
    if (indentation.levels[k].more) {
      deepest = k;
      break;
    }
  const Indentation::Level& last = indentation.levels[deepest];
  Change change;
  change.kind = Change::Kind::Spacer;
  change.more = last.more;
  change.bar = static_cast<std::uint16_t>(1 + last.column);
  return change;
}

void TreeLineStarts::setBar(std::size_t position, bool more) {
  plainLine_[position] = more ? vertical_ : ' ';
  if (marked_) markedLine_[position] = more ? '|' : ' ';
}

std::string_view TreeLineStarts::apply(const Change& change) {
  switch (change.kind) {
    case Change::Kind::Begin:
      plainLine_.assign(change.length, ' ');
      plainLine_[0] = '\n';
      if (marked_) markedLine_ = plainLine_;
      return {};
    case Change::Kind::Enter:
      plainLine_.resize(change.length, ' ');
      if (marked_) markedLine_.resize(change.length, ' ');
      setBar(change.bar, change.more);
      // Coming from a deeper branch, the line may still hold old bars here, which resizing alone
      // would leave standing.
      for (std::size_t blank = change.bar + 1u; blank < change.length; ++blank) setBar(blank, false);
      return {};
    case Change::Kind::Spacer:
      // The deepest open level may be the given one, whose bar the line does not hold yet.
      if (plainLine_.size() <= change.bar) plainLine_.resize(change.bar + 1u, ' ');
      if (marked_ && markedLine_.size() <= change.bar) markedLine_.resize(change.bar + 1u, ' ');
      setBar(change.bar, change.more);
      // The view points into the line itself, so it has to be used before the next change.
      return std::string_view(plainLine_).substr(0, change.bar + 1u);
  }
  return {};
}

LineStart TreeLineStarts::upTo(std::size_t length) const {
  return LineStart{std::string_view(plainLine_).substr(0, length),
                   marked_ ? std::string_view(markedLine_).substr(0, length) : std::string_view()};
}

}  // namespace kav
