#pragma once
// The call tree: every start function with its callees, their callees and so on; with -R the
// called-by hierarchy, the same tree over the caller lists.

#include <vector>

#include "analyser/hypertext/renderings.h"
#include "analyser/hypertext/tree_lines.h"
#include "analyser/reports/report_state.h"

namespace kav {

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
  // The heading before the first tree.
  void writeHeading();
  void writeTree(ItemRecord& item);
  void expand(ItemRecord& item);
  void writeLineStart();
  // The marks of an item's entries, appended to marks_; returns where they begin.
  std::size_t markEntries(const ItemRecord& item);
  // A function met for the first time: numbered, then its anchor and attributes.
  void writeDefiningAppearance(ItemRecord& item);
  bool hasDefinedShownEntry(const ItemRecord& item) const;

  ReportState& state_;
  Console& console_;
  const RunOptions& options_;
  ItemRows& rows_;
  const bool reverse_;
  std::vector<Rendering> renderings_;
  Indentation indentation_;
  TreeLineStarts lineStarts_;
  struct EntryMarks {
    bool shown = false;
    bool firstCall = false;
    bool newCallLater = false;
  };
  std::vector<EntryMarks> marks_;
  int level_ = 0;
  SectionHeading heading_;
  bool spacer_ = false;
};

}  // namespace kav
