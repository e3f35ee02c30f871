/*
 * Decides for each definition whether it is drawn. selectDefinitions marks what may be drawn at
 * all; if start names are given, it walks the calls forwards from the roots and backwards from the
 * callers, and keeps what every requested walk reached. The walks pass only through marked
 * definitions, so excluding a function also hides what is reached through it alone.
 */
#include "exporter/graph_selection.h"

#include <deque>
#include <limits>

#include "platform/shell.h"

namespace kavx {

namespace {

// Serves as the mark for "not visited" too, so the walk needs no separate set.
constexpr std::uint32_t kUnreached = std::numeric_limits<std::uint32_t>::max();

bool isExcluded(const DatabaseContents& database, const CallGraph& graph, const GraphSelection& selection,
                Row definition) {
  // One matching name is enough to exclude the definition together with its other names.
  for (Row name : graph.names[definition - 1])
    for (const std::string& pattern : selection.excludes)
      if (platform::matchesShellPattern(pattern, database.name(name).name)) return true;
  return false;
}

// The definitions of every FS row of each name.
std::vector<Row> definitionsNamed(const DatabaseContents& database, const std::vector<std::string>& wanted) {
  // A definition can appear here twice, through two names linked to it or a name given twice;
  // reach skips the repeats.
  std::vector<Row> found;
  for (const std::string& name : wanted) {
    const std::size_t before = found.size();
    for (const NameRow& row : database.names)
      if (row.name == name) found.push_back(row.definition);
    // Tested for each wanted name, so one unknown name ends the run even if the others were found.
    if (found.size() == before) throw UnknownFunction("no function '" + name + "' in the database");
  }
  return found;
}

// Breadth first from the starts along the links, through allowed definitions only, at most
// depth links away.
std::vector<bool> reach(const std::vector<std::vector<Row>>& links, const std::vector<Row>& starts,
                        const std::vector<bool>& allowed, std::optional<std::uint32_t> depth) {
  std::vector<std::uint32_t> distance(links.size(), kUnreached);
  std::deque<Row> waiting;
  for (Row start : starts) {
    if (!allowed[start - 1] || distance[start - 1] != kUnreached) continue;
    distance[start - 1] = 0;
    waiting.push_back(start);
  }
  while (!waiting.empty()) {
    const Row at = waiting.front();
    waiting.pop_front();
    // With depth 1 a start at distance 0 is expanded, while its neighbours at distance 1 are
    // reached but not expanded. Depth 0 leaves just the starts.
    if (depth && distance[at - 1] >= *depth) continue;
    for (Row next : links[at - 1]) {
      if (!allowed[next - 1] || distance[next - 1] != kUnreached) continue;
      // The queue is first in, first out, so the first distance set is the shortest, and a longer
      // way cannot make the depth limit cut a near definition.
      distance[next - 1] = distance[at - 1] + 1;
      waiting.push_back(next);
    }
  }
  std::vector<bool> reached(links.size());
  for (std::size_t d = 0; d < links.size(); ++d) reached[d] = distance[d] != kUnreached;
  return reached;
}

}  // namespace

bool isDrawable(const DatabaseContents& database, const CallGraph& graph, Row definition) {
  constexpr std::int32_t kShown = dbf::kDefinedStatus | dbf::kExternalStatus | dbf::kCalledStatus;
  if ((graph.status[definition - 1] & kShown) == 0) return false;
  for (Row name : graph.names[definition - 1])
    if (database.name(name).name != dbf::kPlaceholderName) return true;
  return false;
}

std::vector<bool> selectDefinitions(const DatabaseContents& database, const CallGraph& graph,
                                    const GraphSelection& selection) {
  const std::size_t count = database.definitions.size();
  std::vector<bool> selected(count);
  for (Row d = 1; d <= count; ++d)
    selected[d - 1] = isDrawable(database, graph, d) && !isExcluded(database, graph, selection, d);
  if (selection.roots.empty() && selection.callers.empty()) return selected;

  std::vector<std::vector<Row>> callees(count), callers(count);
  for (const CallEdge& edge : graph.edges) {
    callees[edge.caller - 1].push_back(edge.called);
    callers[edge.called - 1].push_back(edge.caller);
  }
  std::vector<bool> shown = selected;
  if (!selection.roots.empty()) {
    const std::vector<bool> reached = reach(callees, definitionsNamed(database, selection.roots), selected, selection.depth);
    for (std::size_t d = 0; d < count; ++d) shown[d] = shown[d] && reached[d];
  }
  if (!selection.callers.empty()) {
    const std::vector<bool> reached =
        reach(callers, definitionsNamed(database, selection.callers), selected, selection.depth);
    // The depth counts for each walk by itself. For A -> B -> C with root A, caller target C and
    // depth 1, the first walk reaches A and B, the second C and B, and only B stays.
    for (std::size_t d = 0; d < count; ++d) shown[d] = shown[d] && reached[d];
  }
  return shown;
}

}  // namespace kavx
