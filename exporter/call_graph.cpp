#include "exporter/call_graph.h"

#include <algorithm>
#include <limits>

namespace kavx {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

Row definitionOf(const DatabaseContents& database, Row name) { return database.name(name).definition; }

// The calls of a body that count for depths and paths: a call right before another call of
// the same name counts as that one.
template <typename Visit>
void forEachDistinctCall(const std::vector<const CallRow*>& body, Visit visit) {
  for (std::size_t i = 0; i < body.size(); ++i)
    if (i + 1 == body.size() || body[i + 1]->called != body[i]->called) visit(*body[i]);
}

// Depth-first over the bodies, as the analyser walks them: a definition met again while it is
// still on the walk, without a depth yet, counts as depth 2. An explicit stack keeps long call
// chains off the machine stack.
void walkDepths(const DatabaseContents& database, CallGraph& graph, std::vector<bool>& onWalk, Row start) {
  struct Frame {
    Row definition;
    std::vector<const CallRow*> calls;
    std::size_t next;
    std::uint32_t deepest;
  };
  auto frameOf = [&](Row definition) {
    Frame frame{definition, {}, 0, 0};
    forEachDistinctCall(graph.body[definition - 1], [&](const CallRow& call) { frame.calls.push_back(&call); });
    return frame;
  };
  std::vector<Frame> stack;
  onWalk[start - 1] = true;
  stack.push_back(frameOf(start));
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.calls.size()) {
      const Row done = frame.definition;
      graph.depth[done - 1] = frame.deepest + 1;
      onWalk[done - 1] = false;
      stack.pop_back();
      if (!stack.empty()) stack.back().deepest = std::max(stack.back().deepest, graph.depth[done - 1]);
      continue;
    }
    const Row called = definitionOf(database, frame.calls[frame.next++]->called);
    std::uint32_t& depth = graph.depth[called - 1];
    if (onWalk[called - 1] && depth == 0) {
      depth = 2;
    } else if (depth == 0) {
      onWalk[called - 1] = true;
      stack.push_back(frameOf(called));
      continue;
    }
    frame.deepest = std::max(frame.deepest, depth);
  }
}

void computeDepths(const DatabaseContents& database, CallGraph& graph) {
  const std::size_t count = database.definitions.size();
  std::vector<bool> called(count, false);
  for (const CallRow& call : database.calls) called[definitionOf(database, call.called) - 1] = true;
  graph.depth.assign(count, 0);
  for (std::size_t d = 0; d < count; ++d)
    if (graph.body[d].empty()) graph.depth[d] = 1;
  std::vector<bool> onWalk(count, false);
  // Names in row order, which is the analyser's standard order: first the functions nobody
  // calls, then those reached only from cycles.
  for (const NameRow& name : database.names)
    if (!called[name.definition - 1] && graph.depth[name.definition - 1] == 0)
      walkDepths(database, graph, onWalk, name.definition);
  for (const NameRow& name : database.names)
    if (graph.depth[name.definition - 1] == 0) walkDepths(database, graph, onWalk, name.definition);
  // Definitions without a name are no function of the analyser's; they get a depth all the same.
  for (Row d = 1; d <= count; ++d)
    if (graph.depth[d - 1] == 0) walkDepths(database, graph, onWalk, d);
}

// Strongly connected components (Tarjan's, with a stack of its own): the number of the
// component of every definition, and whether it calls itself, directly (a self loop) or
// through others (a component of more than one).
std::vector<std::uint32_t> findCycles(const std::vector<std::vector<Row>>& successors, std::vector<bool>& onCycle) {
  const std::size_t count = successors.size();
  std::vector<std::uint32_t> index(count, kNone), lowest(count, 0), component(count, kNone);
  std::vector<std::size_t> members, memberAt(count, 0);
  struct Frame {
    std::size_t node;
    std::size_t next;
  };
  std::vector<Frame> walk;
  std::uint32_t counter = 0, components = 0;
  onCycle.assign(count, false);
  auto enter = [&](std::size_t node) {
    index[node] = lowest[node] = counter++;
    memberAt[node] = members.size();
    members.push_back(node);
    walk.push_back({node, 0});
  };
  for (std::size_t root = 0; root < count; ++root) {
    if (index[root] != kNone) continue;
    enter(root);
    while (!walk.empty()) {
      Frame& frame = walk.back();
      const std::size_t node = frame.node;
      if (frame.next < successors[node].size()) {
        const std::size_t next = successors[node][frame.next++] - 1;
        if (next == node)
          onCycle[node] = true;
        else if (index[next] == kNone)
          enter(next);
        else if (component[next] == kNone)  // still on the stack of members
          lowest[node] = std::min(lowest[node], index[next]);
        continue;
      }
      walk.pop_back();
      if (!walk.empty()) lowest[walk.back().node] = std::min(lowest[walk.back().node], lowest[node]);
      if (lowest[node] != index[node]) continue;
      const auto first = members.begin() + static_cast<std::ptrdiff_t>(memberAt[node]);
      const bool cycle = members.end() - first > 1;
      for (auto member = first; member != members.end(); ++member) {
        component[*member] = components;
        if (cycle) onCycle[*member] = true;
      }
      ++components;
      members.erase(first, members.end());
    }
  }
  return component;
}

void collectEdges(const DatabaseContents& database, CallGraph& graph) {
  const std::size_t count = database.definitions.size();
  std::vector<std::vector<Row>> successors(count);
  std::vector<std::size_t> edgeOf(count, kNone);  // the edge of the current caller to a definition
  for (Row caller = 1; caller <= count; ++caller) {
    const std::size_t first = graph.edges.size();
    for (const CallRow* call : graph.body[caller - 1]) {
      const Row called = definitionOf(database, call->called);
      std::size_t& edge = edgeOf[called - 1];
      if (edge == kNone || edge < first) {
        edge = graph.edges.size();
        graph.edges.push_back(CallEdge{caller, called, 0, false});
        successors[caller - 1].push_back(called);
      }
      ++graph.edges[edge].calls;
    }
  }
  const std::vector<std::uint32_t> component = findCycles(successors, graph.onCycle);
  for (CallEdge& edge : graph.edges)
    edge.recursive = edge.caller == edge.called || component[edge.caller - 1] == component[edge.called - 1];
}

// From the first function of the greatest depth, the callee of the greatest depth at every
// step, as the analyser's critical path report follows it first.
std::vector<Row> followCriticalPath(const DatabaseContents& database, const CallGraph& graph) {
  auto depthOf = [&](Row name) { return graph.depth[definitionOf(database, name) - 1]; };
  std::uint32_t greatest = 0;
  for (const NameRow& name : database.names)
    if (!graph.body[name.definition - 1].empty()) greatest = std::max(greatest, graph.depth[name.definition - 1]);
  if (greatest < 2) return {};
  Row start = 0;
  for (Row row = 1; row <= database.names.size() && start == 0; ++row)
    if (depthOf(row) == greatest && database.name(row).name != dbf::kPlaceholderName) start = row;
  if (start == 0) return {};

  std::vector<Row> path{start};
  std::vector<bool> onPath(database.names.size(), false);
  onPath[start - 1] = true;
  for (Row current = start;;) {
    std::vector<const CallRow*> calls;
    forEachDistinctCall(graph.body[definitionOf(database, current) - 1],
                        [&](const CallRow& call) { calls.push_back(&call); });
    std::uint32_t deepest = 0;
    for (const CallRow* call : calls)
      if (!onPath[call->called - 1]) deepest = std::max(deepest, depthOf(call->called));
    Row next = 0;
    for (const CallRow* call : calls) {
      const bool again = onPath[call->called - 1];
      const std::uint32_t depth = depthOf(call->called);
      if ((!again && depth == deepest) || (again && depth >= deepest)) {
        next = call->called;
        break;
      }
    }
    if (next == 0) break;
    path.push_back(next);
    if (onPath[next - 1]) break;  // a recursive call closes the chain
    onPath[next - 1] = true;
    current = next;
  }
  return path;
}

}  // namespace

CallGraph buildCallGraph(const DatabaseContents& database) {
  CallGraph graph;
  const std::size_t count = database.definitions.size();
  graph.names.resize(count);
  graph.body.resize(count);
  graph.status.resize(count);
  for (std::size_t d = 0; d < count; ++d) graph.status[d] = database.definitions[d].status;
  for (Row row = 1; row <= database.names.size(); ++row) {
    const NameRow& name = database.name(row);
    graph.names[name.definition - 1].push_back(row);
    graph.status[name.definition - 1] |= name.status;
  }
  for (const CallRow& call : database.calls) graph.body[call.caller - 1].push_back(&call);
  computeDepths(database, graph);
  collectEdges(database, graph);
  graph.criticalPath = followCriticalPath(database, graph);
  return graph;
}

std::string statusLetters(std::int32_t status) {
  std::string letters;
  if (status & dbf::kDefinedStatus) letters += 'D';
  if (status & dbf::kMacroStatus) letters += 'M';
  if (status & dbf::kExternalStatus) letters += 'E';
  if (status & dbf::kCalledStatus) letters += 'C';
  return letters;
}

}  // namespace kavx
