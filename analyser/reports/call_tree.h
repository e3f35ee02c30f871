#pragma once
// The call tree: every start function with its callees, their callees and so on; with -R the
// called-by hierarchy, the same tree over the caller lists.

#include <optional>
#include <span>
#include <vector>

#include "analyser/hypertext/renderings.h"
#include "analyser/hypertext/tree_lines.h"
#include "analyser/reports/call_tree_graph.h"
#include "analyser/reports/call_tree_rows.h"
#include "analyser/reports/report_state.h"

namespace kav {

class CallTreeWriter {
 public:
  CallTreeWriter(ReportState& state, bool reverse);
  // The start functions in their order, each with its tree.
  void writeCallTrees();

 private:
  // Which renderings a walk of the trees writes. With pages beside the plain text, and a second
  // core, two walks run at once: the plain text's, on the run's thread, numbers the functions,
  // and that of the pages follows it on a thread of its own, telling by the numbers which
  // functions it has met before.
  enum class Walk { All, Plain, Pages };
  struct Pace;  // what the two walks share
  using Index = CallTreeGraph::Index;  // an item's report index
  // A walk of the first writer's graph, or with none the first writer itself.
  CallTreeWriter(ReportState& state, bool reverse, Walk walk, Console& rowsConsole, Pace* pace,
                 CallTreeGraph* graph);

  void writeBothWalks();
  // The trees of this walk, their plain rows formatted beside it where it writes only those.
  void writeTrees();
  void walkTrees();
  // Whether the item's definition has its number at this point of the walk.
  bool isNumbered(Index item);

  void writeStartFunctionsOfFiles();
  bool isCandidate(Index item);
  // The heading before the first tree.
  void writeHeading();
  void writeTree(Index item);
  void expand(Index item);
  // Where the row of an entry begins: its line start, as long as this, and its connector. A
  // tree's first row has none (length 0).
  struct RowStart {
    std::size_t length = 0;
    bool last = false;
  };
  RowStart rowStart(bool last);
  // The rows of the walk: written to each of its renderings, or noted as steps for the
  // formatters beside it.
  bool formatsBeside() const;
  template <typename Write>
  void writeRow(CallTreeRows::Step step, Write write);
  void writeReference(Index item, ItemRows::TreeNote note, RowStart start);
  void writeTreeEnd();
  // A row of an entry, or a tree's first row.
  void writeEntryRow(CallTreeRows::Step step);
  std::string_view changeLines(const TreeLineStarts::Change& change);
  void writeSpacer();
  // The marks of an item's entries, appended to marks_; returns where they begin.
  std::size_t markEntries(std::span<const Index> entries);
  // A function met for the first time: numbered, then its anchor and attributes.
  void writeDefiningAppearance(Index item, RowStart start);
  bool hasDefinedShownEntry(Index item) const;
  void pollKeyboard();

  ReportState& state_;
  Console& console_;      // the run's
  Console& walkConsole_;  // what the rows of this walk write through
  const RunOptions& options_;
  const bool reverse_;
  const Walk walk_;
  Pace* const pace_;
  std::optional<CallTreeGraph> ownGraph_;  // the first writer's, which its walks share
  CallTreeGraph& graph_;
  ItemRows rows_;
  std::vector<Rendering> renderings_;
  Indentation indentation_;
  TreeLineStarts lineStarts_;
  CallTreeRows* rowsBeside_ = nullptr;  // while the walk's plain rows are formatted beside it
  struct EntryMarks {
    bool shown = false;
    bool firstCall = false;
    bool newCallLater = false;
  };
  std::vector<EntryMarks> marks_;
  // Whether an option (-l, -l1, -i, -noundef) leaves entries out or needs their marks: without
  // one, every entry is written and none is marked.
  const bool marksEntries_;
  // By report index: the items on the path from the start function, whose calls are recursive.
  std::vector<char> onPath_;
  int level_ = 0;
  SectionHeading heading_;
  bool spacer_ = false;
  bool pagesBegun_ = false;
  std::uint16_t met_ = 0;  // the functions the walk of the pages has met
};

}  // namespace kav
