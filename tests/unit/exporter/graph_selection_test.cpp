// The part of the graph that the dot format draws.

#include <gtest/gtest.h>

#include "exporter/graph_selection.h"
#include "exporter_test_support.h"

namespace kavx {
namespace {

using testing::program;

// f1 -> f2 -> f3 -> f4, f1 -> f5, f5 -> f3, f6 alone.
const DatabaseContents kProgram = program(6, {{1, 2}, {2, 3}, {3, 4}, {1, 5}, {5, 3}});

// Checks which functions of a small program are chosen for drawing. shown() builds the call graph
// from the database and passes both to selectDefinitions(), whose answer holds one flag per
// definition, function n at index n - 1. selection() puts together the roots, callers, depth and
// excludes to try, and tests that need odd rows change a copy of a program() database first.
std::vector<bool> shown(const GraphSelection& selection, const DatabaseContents& database = kProgram) {
  return selectDefinitions(database, buildCallGraph(database), selection);
}

using Names = std::vector<std::string>;

// An unset depth means no limit, which differs from 0: from f2 the walk without a depth gets as
// far as f4, two calls away, while depth 0 keeps the root alone.
GraphSelection selection(Names roots, Names callers = {}, std::optional<std::uint32_t> depth = {}, Names excludes = {}) {
  GraphSelection chosen;
  chosen.roots = std::move(roots);
  chosen.callers = std::move(callers);
  chosen.depth = depth;
  chosen.excludes = std::move(excludes);
  return chosen;
}

struct Case {
  const char* what;
  GraphSelection selection;
  std::vector<bool> shown;
};

TEST(GraphSelection, TakesWhatTheWalksReach) {
  // Roots and callers together keep what both walks reach. From f2 that is f2, f3 and f4, and
  // towards f5 it is f1 and f5, so nothing is left. An excluded function blocks only the ways
  // through it: without f2, f3 is still reached over f5; without both, f1 stands alone.
  const Case cases[] = {
      {"everything", GraphSelection{}, {true, true, true, true, true, true}},
      {"what f2 reaches", selection({"f2"}), {false, true, true, true, false, false}},
      {"depth 0 is the root alone", selection({"f1"}, {}, 0), {true, false, false, false, false, false}},
      {"depth 1: the direct callees", selection({"f1"}, {}, 1), {true, true, false, false, true, false}},
      {"two roots", selection({"f5", "f6"}), {false, false, true, true, true, true}},
      {"what reaches f3", selection({}, {"f3"}), {true, true, true, false, true, false}},
      {"callers within 1", selection({}, {"f3"}, 1), {false, true, true, false, true, false}},
      {"on the ways from f1 to f4", selection({"f1"}, {"f4"}), {true, true, true, true, true, false}},
      {"on the ways from f2 to f5: none", selection({"f2"}, {"f5"}), {false, false, false, false, false, false}},
      // the walk does not go through what is left out
      {"f2 left out", selection({"f1"}, {}, {}, {"f2"}), {true, false, true, true, true, false}},
      {"f5 and f2 left out", selection({"f1"}, {}, {}, {"f[25]"}), {true, false, false, false, false, false}},
      {"the root left out", selection({"f1"}, {}, {}, {"*1"}), {false, false, false, false, false, false}},
      {"wildcards without a walk", selection({}, {}, {}, {"f?", "x"}), {false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shown(c.selection), c.shown);
  }
}

TEST(GraphSelection, RefusesANameNoFunctionHas) {
  try {
    // f1 exists, so the refusal must come from the callers. It also shows that case counts: f2 is
    // there, F2 is not.
    shown(selection({"f1"}, {"F2"}));
    FAIL() << "no refusal";
  } catch (const UnknownFunction& error) {
    EXPECT_STREQ(error.what(), "no function 'F2' in the database");
  }
}

TEST(GraphSelection, DrawsOnlyNamedFunctionsThatAreDefinedExternalOrCalled) {
  DatabaseContents database = program(4, {{1, 2}});
  // The row keeps its defined status, so the name alone must keep f3 out.
  database.names[2].name = dbf::kPlaceholderName;  // f3 has no name to show
  // program() marks both the name row and the definition as defined, so both are overwritten here,
  // and likewise for f1 below.
  database.names[3].status = 0x10;                 // f4 is only linked
  database.definitions[3].status = 0x10;
  database.definitions[0].status = dbf::kExternalStatus;
  database.names[0].status = dbf::kExternalStatus;
  EXPECT_EQ(shown({}, database), (std::vector<bool>{true, true, false, false}));
}

TEST(GraphSelection, ExcludesAFunctionByAnyOfItsNames) {
  DatabaseContents database = program(2, {{1, 2}});
  // Name row 3 points at definition 2, whose other name f2 does not match "al*"; the alias alone
  // has to remove it.
  database.names.push_back(NameRow{"alias", 2, 0x14, 0});
  EXPECT_EQ(shown(selection({}, {}, {}, {"al*"}), database), (std::vector<bool>{true, false}));
  EXPECT_EQ(shown(selection({}, {}, {}, {"AL*"}), database), (std::vector<bool>{true, true}));  // case counts
}

}  // namespace
}  // namespace kavx
