#pragma once
// The call tree: every start function with its callees, their callees and so on; with -R the
// called-by hierarchy, the same tree over the caller lists.

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "analyser/reports/item_writers.h"
#include "analyser/reports/report_state.h"

namespace kav {

inline constexpr std::size_t kIndentationLevels = 1000;

// The columns and open bars of the nesting levels, shared by the trees of several reports.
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

class CallTreeWriter {
 public:
  CallTreeWriter(ReportState& state, bool reverse);
  // The start functions in their order, each with its tree.
  void writeCallTrees();

 private:
  std::size_t entryCount(const ItemRecord& item) const;
  ItemRecord& entryAt(const ItemRecord& item, std::size_t index) const;
  bool hasEntries(const ItemRecord& item) const { return entryCount(item) != 0; }

  void writeStartFunctionsOfFiles();
  bool isCandidate(const ItemRecord& item) const;
  void writeHeading();
  void writeTree(ItemRecord& item);
  void expand(ItemRecord& item);
  void writeLineStart();
  void writeNote(const Rendering& out, const char* text, unsigned number);
  void writeRecursionNote(const Rendering& out, unsigned number);
  bool hasDefinedShownEntry(const ItemRecord& item) const;

  ReportState& state_;
  Console& console_;
  const RunOptions& options_;
  ItemWriter writer_;
  const bool reverse_;
  std::vector<Rendering> renderings_;
  Indentation indentation_;
  int level_ = 0;
  std::vector<ItemRecord*> path_;
  std::unordered_set<const ItemRecord*> onPath_;
  bool headingWritten_ = false;
  bool spacer_ = false;
};

}  // namespace kav
