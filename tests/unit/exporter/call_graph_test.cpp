// What the exporter derives from the rows: call depths as the analyser counts them, the
// critical path as its report follows it first, the edges and which of them are recursive.

#include <gtest/gtest.h>

#include "exporter/call_graph.h"
#include "exporter_test_support.h"

namespace kavx {
namespace {

using testing::program;
using Calls = std::vector<std::pair<Row, Row>>;

struct DepthCase {
  const char* what;
  std::size_t functions;
  Calls calls;
  std::vector<std::uint32_t> depths;
};

TEST(CallDepths, FollowTheAnalysersWalk) {
  const DepthCase cases[] = {
      {"a function without calls", 1, {}, {1}},
      {"a chain", 3, {{1, 2}, {2, 3}}, {3, 2, 1}},
      {"the deepest callee counts", 4, {{1, 4}, {1, 2}, {2, 3}}, {3, 2, 1, 1}},
      // met again on its own walk without a depth: as if it had depth 2
      {"a function calling only itself", 1, {{1, 1}}, {3}},
      {"calls of the same function in a row count once", 2, {{1, 2}, {1, 2}, {2, 2}}, {4, 3}},
      // nobody outside calls them, so the walk starts at the first in name order
      {"two functions reached only from each other", 2, {{1, 2}, {2, 1}}, {4, 3}},
      {"a cycle entered from outside", 3, {{1, 2}, {2, 3}, {3, 2}}, {5, 4, 3}},
      // the walk from f1 gives f3 its depth before f2 comes back to it
      {"the order of the walk decides inside cycles", 3, {{1, 3}, {3, 2}, {2, 3}}, {5, 3, 4}},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(buildCallGraph(program(c.functions, c.calls)).depth, c.depths);
  }
}

struct PathCase {
  const char* what;
  std::size_t functions;
  Calls calls;
  std::vector<Row> path;
};

TEST(CriticalPath, FollowsTheDeepestCalleeFirstInBodyOrder) {
  const PathCase cases[] = {
      {"no function calls another", 2, {}, {}},
      {"a chain", 3, {{1, 2}, {2, 3}}, {1, 2, 3}},
      // f1 and f4 both have depth 3; f1 comes first in name order
      {"the first function of the greatest depth starts", 6, {{1, 2}, {2, 3}, {4, 5}, {5, 6}}, {1, 2, 3}},
      // f1 calls f2 (depth 1) and f3 (depth 2): f3
      {"the deeper callee", 4, {{1, 2}, {1, 3}, {3, 4}}, {1, 3, 4}},
      {"of two equally deep callees the first called", 5, {{1, 3}, {1, 2}, {2, 4}, {3, 5}}, {1, 3, 5}},
      // f1 (depth 3) calls itself and f2 (depth 1): its own depth is not below f2's
      {"a recursive call ends the chain when it is deep enough", 2, {{1, 1}, {1, 2}}, {1, 1}},
      // f1 -> f2 <-> f3, f2 also calls f4 -> f5: the way out of the cycle is deeper than f3
      {"the cycle is left for a deeper way", 5, {{1, 2}, {2, 3}, {3, 2}, {2, 4}, {4, 5}}, {1, 2, 3, 2}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(buildCallGraph(program(c.functions, c.calls)).criticalPath, c.path);
  }
}

TEST(CriticalPath, NeverStartsAtThePlaceholderName) {
  DatabaseContents database = program(3, {{1, 2}, {2, 3}});
  database.names[0].name = dbf::kPlaceholderName;
  EXPECT_EQ(buildCallGraph(database).criticalPath, std::vector<Row>{});
}

TEST(Edges, CountTheCallsAndMarkRecursion) {
  // f1 calls f2 twice (not in a row) and itself; f2 and f3 call each other; f3 calls f4.
  const CallGraph graph = buildCallGraph(program(4, {{1, 2}, {1, 1}, {1, 2}, {2, 3}, {3, 2}, {3, 4}}));
  struct Expected {
    Row caller, called;
    std::uint32_t calls;
    bool recursive;
  };
  const Expected expected[] = {{1, 2, 2, false}, {1, 1, 1, true}, {2, 3, 1, true}, {3, 2, 1, true}, {3, 4, 1, false}};
  ASSERT_EQ(graph.edges.size(), std::size(expected));
  for (std::size_t i = 0; i < graph.edges.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(graph.edges[i].caller, expected[i].caller);
    EXPECT_EQ(graph.edges[i].called, expected[i].called);
    EXPECT_EQ(graph.edges[i].calls, expected[i].calls);
    EXPECT_EQ(graph.edges[i].recursive, expected[i].recursive);
  }
  EXPECT_EQ(graph.onCycle, (std::vector<bool>{true, true, true, false}));
}

TEST(Edges, GoFromDefinitionToDefinitionWhateverNameIsCalled) {
  // f2 and its alias (name row 3) share definition 2: f1 calls both names, one edge of 2 calls.
  DatabaseContents database = program(2, {{1, 2}});
  database.names.push_back(NameRow{"alias", 2, dbf::kCalledStatus | 0x10, 0});
  database.calls.push_back(CallRow{1, 3, 200});
  const CallGraph graph = buildCallGraph(database);
  ASSERT_EQ(graph.edges.size(), 1u);
  EXPECT_EQ(graph.edges[0].calls, 2u);
  EXPECT_EQ(graph.names[1], (std::vector<Row>{2, 3}));
  EXPECT_EQ(graph.status[1], dbf::kDefinedStatus | dbf::kCalledStatus | 0x10);
}

TEST(Depths, HoldForLongChainsWithoutExhaustingTheStack) {
  Calls calls;
  constexpr std::size_t kLength = 200000;
  for (Row f = 1; f < kLength; ++f) calls.push_back({f, f + 1});
  const CallGraph graph = buildCallGraph(program(kLength, calls));
  EXPECT_EQ(graph.depth.front(), kLength);
  EXPECT_EQ(graph.criticalPath.size(), kLength);
}

TEST(StatusLetters, ComeInTheOrderOfTheReports) {
  EXPECT_EQ(statusLetters(0x0F), "DMEC");
  EXPECT_EQ(statusLetters(0x06), "EC");
  EXPECT_EQ(statusLetters(0x110), "");
}

}  // namespace
}  // namespace kavx
