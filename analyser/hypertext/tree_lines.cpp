#include "analyser/hypertext/tree_lines.h"

namespace kav {

// Columns grow by three from level to level, so each level's bar stands at its own column.
std::string Indentation::lineStart(int level, char vertical) const {
  std::string line;
  lineStartInto(line, level, vertical);
  return line;
}

void Indentation::lineStartInto(std::string& line, int level, char vertical) const {
  line.assign(1 + levels[level].column, ' ');
  line[0] = '\n';
  for (int k = 0; k < level; ++k)
    if (levels[k].more) line[1 + levels[k].column] = vertical;
}

std::string Indentation::spacer(int level, char vertical) const {
  int deepest = 0;
  for (int k = level; k > 0; --k)
    if (levels[k].more) {
      deepest = k;
      break;
    }
  std::string line(2 + levels[deepest].column, ' ');
  line[0] = '\n';
  for (int k = 0; k <= deepest; ++k)
    if (levels[k].more) line[1 + levels[k].column] = vertical;
  return line;
}

}  // namespace kav
