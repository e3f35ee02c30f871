// The report run's item array: standard order, call counting and call depths.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "analyser/reports/report_run.h"
#include "tests/support/report_rig.h"

namespace kav {
namespace {

using testing::ReportRig;

class ItemArray : public ::testing::Test {
 protected:
  ItemRecord& define(const std::string& name, const std::string& file = "main.lsp", std::uint32_t line = 1) {
    return test.run.items.declareItem(name, kDefinedStatus, test.run.at(file, line));
  }
  void calls(ItemRecord& caller, std::initializer_list<ItemRecord*> called) {
    for (ItemRecord* item : called) test.run.items.addCallElement(caller, *item, 1);
  }
  ReportState& prepared() {
    buildItemArray(state);
    countCalls(state);
    computeCallDepths(state);
    return state;
  }
  std::uint16_t depth(const ItemRecord& item) const { return item.definition->callDepth; }

  ReportRig test;
  ReportContext context = test.run.reportContext();
  ReportState state{context};
};

TEST_F(ItemArray, StandardOrderFoldsLettersThenFileThenLine) {
  ItemRecord& b = define("b");
  ItemRecord& upperA = define("A", "z.lsp");
  ItemRecord& underscore = define("_x");
  ItemRecord& digit = define("9");
  ItemRecord& late = define("a", "a.lsp", 7);
  ItemRecord& early = test.run.items.declareItem("a", kDefinedStatus | kNewEntryFlag, test.run.at("a.lsp", 3));
  buildItemArray(state);
  // Digits before "_" before letters; "A" and "a" fold together, then the file name, then the line.
  EXPECT_EQ(state.items, (std::vector<ItemRecord*>{&digit, &underscore, &early, &late, &upperA, &b}));
}

TEST_F(ItemArray, ItemsTakeTheirDefinitionsStatus) {
  ItemRecord& f = define("f");
  ItemRecord& g = define("g");
  calls(f, {&g});
  EXPECT_EQ(g.status, kDefinedStatus);
  buildItemArray(state);
  EXPECT_EQ(g.status, kDefinedStatus | kCalledStatus);
}

TEST_F(ItemArray, CallCountsCountEveryElement) {
  ItemRecord& f = define("f");
  ItemRecord& g = define("g");
  ItemRecord& h = define("h");
  calls(f, {&g, &g, &h});
  calls(h, {&g});
  prepared();
  EXPECT_EQ(g.definition->callsTo, 3u);
  EXPECT_EQ(f.definition->callsFrom, 3u);
  ASSERT_EQ(g.definition->callers.size(), 2u);
  EXPECT_EQ(g.definition->callers[0].caller, &f);
  EXPECT_EQ(g.definition->callers[0].calls, 2u);
  EXPECT_EQ(g.definition->callers[1].calls, 1u);
  EXPECT_EQ(state.graphNodes, 3u);
  EXPECT_EQ(state.graphConnections, 3u);
  // Consecutive calls of one function count once for the depth.
  EXPECT_EQ(depth(f), 3u);
}

TEST_F(ItemArray, CallCountsInPartsAddUpToTheWhole) {
  // Counted in two parts, each with a state of its own, as two threads count them.
  ItemRecord& f = define("f");
  ItemRecord& g = define("g");
  ItemRecord& h = define("h");
  calls(f, {&g, &g, &h});
  calls(h, {&g, &f});
  buildItemArray(state);
  ReportState rest{context};
  rest.takeItemsOf(state);
  countCalls(state, 0, 2);
  countCalls(rest, 1, 2);
  EXPECT_EQ(g.definition->callsTo, 3u);
  EXPECT_EQ(h.definition->callsTo, 1u);
  EXPECT_EQ(f.definition->callsTo, 1u);
  EXPECT_EQ(f.definition->callsFrom, 3u);
  EXPECT_EQ(h.definition->callsFrom, 2u);
  ASSERT_EQ(g.definition->callers.size(), 2u);
  EXPECT_EQ(g.definition->callers[0].calls, 2u);  // f
  EXPECT_EQ(g.definition->callers[1].calls, 1u);  // h
  EXPECT_EQ(state.graphNodes + rest.graphNodes, 3u);
  EXPECT_EQ(state.graphConnections + rest.graphConnections, 4u);
}

TEST_F(ItemArray, LinkedNamesCountOnceInTheGraph) {
  ItemRecord& f = define("f");
  test.run.items.linkNames("b", "a", kLinkedStatus | kMacroStatus, test.run.userDefined());
  calls(f, {test.run.items.findItem("a"), test.run.items.findItem("b")});
  prepared();
  EXPECT_EQ(state.graphNodes, 2u);        // f and the shared definition
  EXPECT_EQ(state.graphConnections, 1u);  // one caller link: f, whichever name it called
  EXPECT_EQ(test.run.items.findItem("a")->definition->callsTo, 2u);
}

TEST_F(ItemArray, DepthsOfTheWalk) {
  ItemRecord& self = define("self");
  calls(self, {&self});
  ItemRecord& leaf = define("leaf");
  ItemRecord& middle = define("middle");
  ItemRecord& top = define("top");
  calls(middle, {&leaf});
  calls(top, {&middle, &leaf});
  // A cycle reached from nowhere else: a -> b -> a.
  ItemRecord& a = define("a");
  ItemRecord& b = define("b");
  calls(a, {&b});
  calls(b, {&a});
  prepared();
  EXPECT_EQ(depth(self), 3u);  // its own call counts as a function of depth 2
  EXPECT_EQ(depth(leaf), 1u);
  EXPECT_EQ(depth(middle), 2u);
  EXPECT_EQ(depth(top), 3u);
  EXPECT_EQ(depth(a), 4u);
  EXPECT_EQ(depth(b), 3u);
}

TEST_F(ItemArray, LongChainsNeedNoMachineStack) {
  std::vector<ItemRecord*> chain;
  for (int i = 0; i < 16000; ++i) chain.push_back(&define(std::to_string(i)));
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) calls(*chain[i], {chain[i + 1]});
  prepared();
  EXPECT_EQ(depth(*chain.front()), 16000u);
  EXPECT_EQ(topmostFunction(state), chain.front());
}

TEST_F(ItemArray, TopmostNeedsADepthAboveOne) {
  define("x");
  define("y");
  prepared();
  EXPECT_EQ(topmostFunction(state), nullptr);
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

TEST(ReportRun, SixteenThousandThreeHundredEightyFourItemsAreTooMany) {
  for (std::size_t count : {16383u, 16384u}) {
    testing::ReportRig test;
    test.run.options.N = true;  // the limit is tested before anything is written
    for (std::size_t i = 0; i < count; ++i)
      test.run.items.declareItem(std::to_string(i), kDefinedStatus, test.run.userDefined());
    ReportContext context = test.run.reportContext();
    ::testing::internal::CaptureStdout();
    reportRun(context);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, count == 16384 ? "fatal error: function tree output impossible, too many objects\n" : "") << count;
  }
}

}  // namespace
}  // namespace kav

namespace kav {
namespace {

// The critical path has no nesting limit of its own: a chain deeper than the indentation table
// ends at the table's last level.
TEST(CriticalPath, ChainDeeperThanTheIndentationTableStopsAtItsLastLevel) {
  testing::ReportRig test;
  test.run.options.n = true;
  test.run.options.maxNestingLevel = 1;  // keeps the call tree small
  std::vector<ItemRecord*> chain;
  for (int i = 0; i < 1500; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%04d", i);
    chain.push_back(&test.run.items.declareItem(name, kDefinedStatus, test.run.at("chain.lsp", i + 1)));
  }
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) test.run.items.addCallElement(*chain[i], *chain[i + 1], 1);

  char pattern[] = "/tmp/kav-path-XXXXXX";
  int fd = mkstemp(pattern);
  test.run.output.attach(fd, platform::StreamMode::Bytes, 1 << 16);
  ReportContext context = test.run.reportContext();
  ::testing::internal::CaptureStderr();
  reportRun(context);
  ::testing::internal::GetCapturedStderr();
  test.run.output.close();
  std::string text;
  char buffer[1 << 16];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  unlink(pattern);

  std::string path = text.substr(text.find("CRITICAL FUNCTION CALL PATH"));
  EXPECT_NE(path.find("f0999()  (1000) (NL 999)"), std::string::npos);
  EXPECT_EQ(path.find("f1000()"), std::string::npos);
  EXPECT_EQ(path.find("(NL 1000)"), std::string::npos);
  // f0999 is an entry of level 998, whose connector stands at column 1 + 3 * 998, the name two
  // columns right; it opens level 999, the table's last, and is not followed further.
  std::size_t last = path.find("f0999()");
  std::size_t lineStart = path.rfind('\n', last) + 1;
  EXPECT_EQ(last - lineStart, 1u + 3u * 998u + 2u);
}

}  // namespace
}  // namespace kav
