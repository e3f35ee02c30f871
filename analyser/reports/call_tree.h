#pragma once
// The call tree: every start function with its callees, their callees and so on; with -R the
// called-by hierarchy, the same tree over the caller lists.

#include <vector>

#include "analyser/hypertext/renderings.h"
#include "analyser/hypertext/tree_lines.h"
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
  CallTreeWriter(ReportState& state, bool reverse, Walk walk, Console& rowsConsole, Pace* pace);

  void writeBothWalks();
  // The trees of this walk, their plain rows formatted beside it where it writes only those.
  void writeTrees();
  void walkTrees();
  std::size_t entryCount(const ItemRecord& item) const;
  ItemRecord& entryAt(const ItemRecord& item, std::size_t index) const;
  bool hasEntries(const ItemRecord& item) const { return entryCount(item) != 0; }
  // Whether the definition has its number at this point of the walk.
  bool isNumbered(const DefinitionRecord& definition);

  void writeStartFunctionsOfFiles();
  bool isCandidate(const ItemRecord& item);
  // The heading before the first tree.
  void writeHeading();
  void writeTree(ItemRecord& item);
  void expand(ItemRecord& item);
  // The rows of the walk: written to each of its renderings, or noted as steps for the
  // formatters beside it.
  bool formatsBeside() const;
  template <typename Write>
  void writeRow(const CallTreeRows::Step& step, Write write);
  void writeReference(const ItemRecord& item, ItemRows::TreeNote note);
  void writeTreeEnd();
  void writeLineStart();
  void writeConnector(bool last);
  std::string_view changeLines(const TreeLineStarts::Change& change);
  void writeSpacer();
  // The marks of an item's entries, appended to marks_; returns where they begin.
  std::size_t markEntries(const ItemRecord& item);
  // A function met for the first time: numbered, then its anchor and attributes.
  void writeDefiningAppearance(ItemRecord& item);
  bool hasDefinedShownEntry(const ItemRecord& item) const;
  void pollKeyboard();

  ReportState& state_;
  Console& console_;      // the run's
  Console& walkConsole_;  // what the rows of this walk write through
  const RunOptions& options_;
  const bool reverse_;
  const Walk walk_;
  Pace* const pace_;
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
  // By report index: the items on the path from the start function, whose calls are recursive.
  std::vector<char> onPath_;
  int level_ = 0;
  SectionHeading heading_;
  bool spacer_ = false;
  bool pagesBegun_ = false;
  std::uint16_t met_ = 0;  // the functions the walk of the pages has met
};

}  // namespace kav
