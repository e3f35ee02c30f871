/*
 * Writes a tree of the deepest calls to the plain output, one path after another. A run clears the
 * marks, sorts the items by call depth, finds the greatest depth and picks the functions to start
 * from. From each start the writer goes down recursively, following at every step the callees of
 * the greatest depth. The marks last for the whole run, so a definition is unfolded once and later
 * rows only refer to it, while the set of items on the current path tells recursion from such a
 * repeat.
 */
#include "analyser/reports/critical_path.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "analyser/hypertext/tree_lines.h"

namespace kav {

namespace {

class CriticalPathWriter {
 public:
  explicit CriticalPathWriter(ReportState& state)
      : state_(state), console_(state.context.console), out_(state.context.outputs.plain),
        tree_(state.context.options.treeCharacters), lineStarts_(static_cast<char>(tree_[kVertical]), false) {}

  void write();

 private:
  std::vector<ItemRecord*> startList(std::uint16_t greatestDepth);
  std::vector<ItemRecord*> candidates(const ItemRecord& function) const;
  void writePath(ItemRecord& function);
  std::uint16_t depthOf(const ItemRecord& item) const { return item.definition->callDepth; }
  bool onPath(const ItemRecord& item) const { return onPath_.count(&item) != 0; }

  ReportState& state_;
  Console& console_;
  platform::OutputFile* out_;
  const CharacterSet& tree_;
  Indentation indentation_;
  TreeLineStarts lineStarts_;
  // Nesting level of the function whose callees are being written; their rows show this plus one.
  int level_ = 0;
  std::uint16_t pathNumbers_ = 0;
  // Holds items, where the visited marks go by definition: a second item of a definition on the
  // path is marked as visited, yet does not count as recursion.
  std::unordered_set<const ItemRecord*> onPath_;
};

// The start function leads if it has the greatest depth, whatever the sort gave; the loops meet it
// again, and the set refuses the duplicate.
std::vector<ItemRecord*> CriticalPathWriter::startList(std::uint16_t greatestDepth) {
  std::vector<ItemRecord*> list;
  std::unordered_set<const ItemRecord*> listed;
  auto add = [&](ItemRecord* item) {
    if (listed.insert(item).second) list.push_back(item);
  };
  ItemRecord* start = state_.startFunction;
  if (start != nullptr && depthOf(*start) == greatestDepth && state_.items.size() > 1) add(start);
  for (ItemRecord* item : state_.items)
    if (depthOf(*item) == greatestDepth) add(item);
  // Functions that an earlier path has unfolded by then are passed over in write().
  if (state_.context.options.na)
    for (ItemRecord* item : state_.items)
      if (!item->definition->callees.empty()) add(item);
  return list;
}

// Takes the greatest depth among the callees not on the path, then each callee of that depth, and
// those on the path that are at least as deep. With depths 5 (on the path), 3, 3 and 2, the
// greatest is 3, and the 5 and both 3s are chosen. If all are on the path, the greatest stays 0
// and all are chosen.
std::vector<ItemRecord*> CriticalPathWriter::candidates(const ItemRecord& function) const {
  const std::vector<ElementRecord>& callees = function.definition->callees;
  // Of adjacent calls to one item only the last counts; calls further apart are caught by the set
  // below.
  auto repeated = [&](std::size_t i) { return i + 1 < callees.size() && callees[i + 1].called == callees[i].called; };
  std::uint16_t greatest = 0;
  for (std::size_t i = 0; i < callees.size(); ++i)
    if (!repeated(i) && !onPath(*callees[i].called)) greatest = std::max(greatest, depthOf(*callees[i].called));
  std::vector<ItemRecord*> chosen;
  std::unordered_set<const ItemRecord*> taken;
  for (std::size_t i = 0; i < callees.size(); ++i) {
    if (repeated(i)) continue;
    ItemRecord* called = callees[i].called;
    bool candidate = onPath(*called) ? depthOf(*called) >= greatest : depthOf(*called) == greatest;
    if (candidate && taken.insert(called).second) chosen.push_back(called);
  }
  return chosen;
}

void CriticalPathWriter::writePath(ItemRecord& function) {
  const std::vector<ItemRecord*> chosen = candidates(function);
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    ItemRecord& c = *chosen[i];
    const bool first = i == 0, last = i + 1 == chosen.size();
    const bool calls = !c.definition->callees.empty();
    const unsigned number = c.definition->crossReference;
    console_.ReportText(out_, lineStarts_.at(indentation_, level_).plain);
    const std::uint16_t connectorColumn = indentation_.levels[level_].column;
    // Cleared once the line start is written and before the descent, so that this row keeps its
    // bar and the rows beneath the last entry get none.
    if (last) indentation_.levels[level_].more = false;
    console_.ReportPrint(out_, "%c", tree_[last ? kBottomLeft : kTeeRight]);
    console_.ReportPrint(out_, " %s()", c.name.c_str());

    if (state_.visited(*c.definition) == 0) {
      ++level_;
      // Marked before the descent, or a recursive call would unfold without end; any value but 0
      // means visited.
      state_.visited(*c.definition) = ++pathNumbers_;
      console_.ReportPrint(out_, "  (%u)", number);
      if (first || calls) console_.ReportPrint(out_, " (NL %u)", static_cast<unsigned>(level_));
      // The indentation table ends the path at its deepest level.
      if (level_ < static_cast<int>(kIndentationLevels) - 1) {
        onPath_.insert(&c);
        // Three columns per level: from column 1 at level 0 to 4, then 7. Filled in before the
        // line starts enter the level.
        indentation_.levels[level_] = {static_cast<std::uint16_t>(connectorColumn + 3), true};
        lineStarts_.enter(indentation_, level_);
        writePath(c);
        // The last row of a list clears this itself, but a function without callees writes no row
        // and would leave it set.
        indentation_.levels[level_].more = false;
        onPath_.erase(&c);
      }
      // Level still stands at the callee's depth here, and is taken back only after the spacer.
      if (!last && !chosen[i + 1]->definition->callees.empty() && calls)
        console_.ReportText(out_, lineStarts_.spacer(indentation_, level_));
      --level_;
      continue;
    }
    bool noted = false;
    if (onPath(c)) {
      console_.ReportPrint(out_, "%s of (%u)", "  ...recursive call", number);
      noted = true;
    } else if (calls) {
      console_.ReportPrint(out_, "  ...relations shown at (%u)", number);
      noted = true;
    }
    if (first) {
      // Keeps two blanks before the level where no note precedes it, as for a leaf shown before.
      if (!noted) console_.ReportPrint(out_, " ");
      console_.ReportPrint(out_, " (NL %u)", static_cast<unsigned>(level_ + 1));
    }
  }
}

void CriticalPathWriter::write() {
  state_.clearMarks();
  sortForCriticalPath(state_);
  std::uint16_t greatestDepth = 0;
  for (const ItemRecord* item : state_.items)
    if (!item->definition->callees.empty()) greatestDepth = std::max(greatestDepth, item->definition->callDepth);
  // At depth 1 no path has more than a single step, so not even the heading is written.
  if (greatestDepth < 2) return;

  SectionHeading heading(state_.context.boxes, console_, out_,
                         "CRITICAL FUNCTION CALL PATH (option -n[a], NL...nestinglevel)", 2,
                         "writing critical function call path (option -n[a])\n");
  for (ItemRecord* start : startList(greatestDepth)) {
    state_.pollKeyboard();
    if (state_.visited(*start->definition) != 0 || isPlaceholder(*start)) continue;
    // Paths after the first are set apart by an empty line.
    if (!heading.write()) console_.ReportPrint(out_, "\n");
    level_ = 0;
    // Set anew for each path, since the last row of the one before cleared the flag.
    indentation_.levels[0] = {1, true};
    lineStarts_.begin(indentation_);
    state_.visited(*start->definition) = ++pathNumbers_;
    console_.ReportPrint(out_, "%s()", start->name.c_str());
    console_.ReportPrint(out_, "  (%u) (NL %u)", static_cast<unsigned>(start->definition->crossReference), 0u);
    onPath_ = {start};
    writePath(*start);
    onPath_.clear();
    console_.ReportPrint(out_, "\n");
  }
  if (heading.written()) console_.ReportPrint(out_, "\n");
}

}  // namespace

void sortForCriticalPath(ReportState& state) {
  state.sortBy([](const ItemRecord& item) { return item.definition->callDepth; });
}

void writeCriticalPath(ReportState& state) { CriticalPathWriter(state).write(); }

}  // namespace kav
