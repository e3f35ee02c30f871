// The item hash table: buckets, declaring, linking, call elements and caller lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "analyser/analysis/item_tables.h"
#include "tests/support/analysis_rig.h"

namespace kav {
namespace {

using testing::AnalysisRig;

TEST(HashName, BucketsWorkedOutFromTheFormula) {
  // "a": h = 0x61 = 97. "ab": (97 << 4) + 98 = 1650, 1650 mod 1021 = 629.
  // "abc": (1650 << 4) + 99 = 26499 = 25 * 1021 + 974.
  EXPECT_EQ(ItemTables::hashName("a"), 97u);
  EXPECT_EQ(ItemTables::hashName("ab"), 629u);
  EXPECT_EQ(ItemTables::hashName("abc"), 974u);
  // Eight "A": after seven bytes h = 0x45555551, whose top nibble 0x4 is folded in (h ^= 0x40) and
  // cleared: 0x05555511; the eighth byte gives 0x55555151, folded again to 0x05555101 = 89477377,
  // which is 87637 * 1021 exactly.
  EXPECT_EQ(ItemTables::hashName("AAAAAAAA"), 0u);
  // Bytes count unsigned: 0xFF is 255.
  EXPECT_EQ(ItemTables::hashName("\xFF"), 255u);
}

// Declaring a known name returns its record and adds the new status bits, in the item as well as
// in its definition. An empty name is stored as kPlaceholderName and looked up the same way, so
// the count ends at three: Foo, foo and the placeholder.
TEST(ItemTables, NamesAreCaseSensitiveAndEmptyIsThePlaceholder) {
  AnalysisRig test;
  ItemTables& items = test.run.items;
  ItemRecord& upper = items.declareItem("Foo", kDefinedStatus, test.run.userDefined());
  ItemRecord& lower = items.declareItem("foo", kCalledStatus, test.run.userDefined());
  EXPECT_NE(&upper, &lower);
  EXPECT_EQ(&items.declareItem("foo", kMacroStatus, test.run.userDefined()), &lower);
  EXPECT_EQ(lower.status, kCalledStatus | kMacroStatus);
  EXPECT_EQ(lower.definition->status, kCalledStatus | kMacroStatus);
  ItemRecord& empty = items.declareItem("", 0, test.run.userDefined());
  EXPECT_EQ(empty.name, kPlaceholderName);
  EXPECT_EQ(items.findItem(""), &empty);
  EXPECT_EQ(items.itemCount(), 3u);
}

// kNewEntryFlag is an order to declareItem and not a status: it forces a new record for a known
// name and is not stored. Records of one name stay in their bucket in the order declared, and
// findItem returns the first.
TEST(ItemTables, NewEntryFlagForcesASecondRecord) {
  AnalysisRig test;
  ItemTables& items = test.run.items;
  ItemRecord& first = items.declareItem("f", kDefinedStatus, test.run.userDefined());
  ItemRecord& second = items.declareItem("f", kDefinedStatus | kNewEntryFlag, test.run.userDefined());
  EXPECT_NE(&first, &second);
  EXPECT_EQ(second.status, kDefinedStatus);
  EXPECT_EQ(items.findItem("f"), &first);
  EXPECT_EQ(items.buckets()[ItemTables::hashName("f")], (std::vector<ItemRecord*>{&first, &second}));
}

// With 1021 buckets the chains hold nearly ten names on average, so a lookup has to walk past
// other names.
TEST(ItemTables, TenThousandNamesInTheirBuckets) {
  AnalysisRig test;
  for (int i = 0; i < 10000; ++i)
    test.run.items.declareItem("name" + std::to_string(i), kDefinedStatus, test.run.userDefined());
  std::size_t total = 0;
  for (const auto& chain : test.run.items.buckets()) total += chain.size();
  EXPECT_EQ(total, 10000u);
  EXPECT_EQ(test.run.items.itemCount(), 10000u);
  EXPECT_EQ(test.run.items.findItem("name9999")->name, "name9999");
}

TEST(ItemTables, NewEntriesLieAtTheirSite) {
  AnalysisRig test;
  ItemRecord& item = test.run.items.declareItem("f", kDefinedStatus, test.run.at("main.lsp", 7));
  EXPECT_EQ(item.definition->file->name, "MAIN.LSP");
  EXPECT_EQ(item.definition->line, 7u);
  // A known name keeps its first site.
  EXPECT_EQ(&test.run.items.declareItem("f", kCalledStatus, test.run.at("other.lsp", 9)), &item);
  EXPECT_EQ(item.definition->line, 7u);
  ItemRecord& outside = test.run.items.declareItem("g", kExternalStatus, test.run.userDefined());
  EXPECT_TRUE(outside.definition->file->name.empty());
  EXPECT_EQ(outside.definition->line, 0u);
}

class Linking : public ::testing::Test {
 protected:
  ItemTables& items() { return test.run.items; }
  // Runs the action and returns what it wrote to standard output. gtest allows one stdout capture
  // at a time, so the action must not start another.
  std::string warnings(const std::function<void()>& action) {
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
  }
  AnalysisRig test;
};

// linkNames takes the target first and the alias second: here b is the target and a the alias.
// Both end up with one definition, whose reference count is the number of names that share it.
TEST_F(Linking, NewAliasSharesTheTargetsDefinition) {
  ItemRecord& b = items().linkNames("b", "a", kLinkedStatus | kMacroStatus, test.run.userDefined());
  ItemRecord* a = items().findItem("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->definition, b.definition);
  EXPECT_EQ(b.definition->referenceCount(), 2u);
  EXPECT_EQ(b.status, kLinkedStatus);  // the macro bit never reaches the target
  EXPECT_EQ(a->status, kLinkedStatus);
  EXPECT_EQ(items().itemCount(), 2u);
  // kNoAliasLinkedFlag keeps the linked status off the alias d, while the target c still gets it.
  ItemRecord& again = items().linkNames("c", "d", kNoAliasLinkedFlag, test.run.userDefined());
  EXPECT_EQ(items().findItem("d")->status, 0);
  EXPECT_EQ(again.status, kLinkedStatus);
}

TEST_F(Linking, AliasAlreadySharingTheDefinitionChangesNothing) {
  items().linkNames("b", "a", 0, test.run.userDefined());
  std::string out = warnings([&] { items().linkNames("b", "a", 0, test.run.userDefined()); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(items().itemCount(), 2u);
  EXPECT_EQ(items().findItem("b")->definition->referenceCount(), 2u);
}

// An alias that has its own definition keeps it. The target b is declared all the same, which is
// why it can be looked up afterwards.
TEST_F(Linking, DefinedAliasIsWarnedAboutAndNotLinked) {
  ItemRecord& a = items().declareItem("a", kDefinedStatus | kMacroStatus, test.run.at("main.lsp", 3));
  std::string out = warnings([&] { items().linkNames("b", "a", 0, test.run.userDefined()); });
  // The prefix is (0) without a path because no scan has set the position. The first declaration
  // is given by its bare file name, whereas the redefinition warning prints the folder too.
  EXPECT_EQ(out, "(0): warning: macro name 'a' already declared, first declaration in <MAIN.LSP, 3>, status DM\n");
  EXPECT_NE(items().findItem("b")->definition, a.definition);
  test.run.options.warningMask = 0;
  EXPECT_EQ(warnings([&] { items().linkNames("c", "a", 0, test.run.userDefined()); }), "");
}

// Each definition already has a callee list of its own, so linking gives a warning and leaves the
// two apart.
TEST_F(Linking, BothWithCallsAreNotLinked) {
  ItemRecord& a = items().declareItem("a", kCalledStatus, test.run.userDefined());
  ItemRecord& b = items().declareItem("b", kCalledStatus, test.run.userDefined());
  ItemRecord& x = items().declareItem("x", kDefinedStatus, test.run.userDefined());
  items().addCallElement(a, x, 0);
  items().addCallElement(b, x, 0);
  EXPECT_NE(warnings([&] { items().linkNames("b", "a", 0, test.run.userDefined()); }), "");
  EXPECT_NE(a.definition, b.definition);
}

// Here a has a caller but calls nothing itself, so its definition can be given up: a moves to the
// definition of b, which takes over the status bits and the callers.
TEST_F(Linking, AliasWithoutCallsIsMergedIntoTheTarget) {
  ItemRecord& a = items().declareItem("a", kExternalStatus, test.run.userDefined());
  ItemRecord& caller = items().declareItem("caller", kDefinedStatus, test.run.userDefined());
  items().addCallElement(caller, a, 0);
  // Kept from before the link, since a.definition points elsewhere afterwards. The old record is
  // read again at the end, so linking may take away its names but must not free it.
  DefinitionRecord* old = a.definition;
  ItemRecord& b = items().linkNames("b", "a", 0, test.run.userDefined());
  EXPECT_EQ(a.definition, b.definition);
  EXPECT_EQ(b.definition->referenceCount(), 2u);
  EXPECT_TRUE(b.definition->has(kExternalStatus | kCalledStatus));
  items().settleCallers();
  ASSERT_EQ(b.definition->callers.size(), 1u);  // the caller links move along
  EXPECT_EQ(b.definition->callers[0].caller, &caller);
  EXPECT_TRUE(old->names.empty());
}

// The alias has calls and the target has none. They are not merged, and unlike the case where both
// have calls there is no warning.
TEST_F(Linking, AliasWithCallsAndTargetWithoutAreLeftAlone) {
  ItemRecord& a = items().declareItem("a", kCalledStatus, test.run.userDefined());
  ItemRecord& x = items().declareItem("x", kDefinedStatus, test.run.userDefined());
  items().addCallElement(a, x, 0);
  EXPECT_EQ(warnings([&] { items().linkNames("b", "a", 0, test.run.userDefined()); }), "");
  EXPECT_NE(a.definition, items().findItem("b")->definition);
}

TEST(CallElements, EveryCallIsAnElementButEachCallerOneLink) {
  AnalysisRig test;
  ItemTables& items = test.run.items;
  ItemRecord& f = items.declareItem("f", kDefinedStatus, test.run.userDefined());
  ItemRecord& g = items.declareItem("g", kDefinedStatus, test.run.userDefined());
  items.addCallElement(f, g, 4);
  items.addCallElement(f, g, 9);
  ASSERT_EQ(f.definition->callees.size(), 2u);
  EXPECT_EQ(f.definition->callees[0].line, 4u);
  EXPECT_EQ(f.definition->callees[1].line, 9u);
  items.settleCallers();
  EXPECT_EQ(g.definition->callers.size(), 1u);
  EXPECT_TRUE(g.definition->has(kCalledStatus));
  EXPECT_FALSE(g.has(kCalledStatus));  // the item takes its definition's status in the report run
}

// Byte order puts upper case first, then the underscore, then lower case (0x41, 0x5F, 0x61), and a
// name before a longer one that starts with it, so a precedes ab. Seven calls give six links,
// since B calls twice.
TEST(CallerLinks, AscendingByteOrderOfCallerNames) {
  AnalysisRig test;
  ItemTables& items = test.run.items;
  ItemRecord& called = items.declareItem("called", kDefinedStatus, test.run.userDefined());
  std::vector<std::string> order = {"a", "B", "_x", "ab", "A", "b"};
  for (const std::string& name : order) items.addCallElement(items.declareItem(name, kDefinedStatus, test.run.userDefined()), called, 1);
  items.addCallElement(*items.findItem("B"), called, 2);  // linked already
  items.settleCallers();
  std::vector<std::string> names;
  for (const CallerLink& link : called.definition->callers) names.push_back(link.caller->name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "_x", "a", "ab", "b"}));
}

// Many callers, whose names share their first eight or sixteen bytes or are the start of one
// another, came in no order: each once, in ascending byte order of their names.
TEST(CallerLinks, ManyCallersSharingLongPrefixesInByteOrder) {
  AnalysisRig test;
  ItemTables& items = test.run.items;
  ItemRecord& called = items.declareItem("called", kDefinedStatus, test.run.userDefined());
  std::vector<std::string> names;
  for (const char* stem : {"a", "make-", "make-inst", "make-instance", "make-instance-of-", "make-instance-of-class"})
    for (const char* tail : {"", "B", "a", "ab", "z"}) names.push_back(std::string(stem) + tail);
  std::vector<std::string> arrival = names;
  // A fixed shuffle, the same in each run. Swapping only moves names about, so all 30 are still
  // there once.
  for (std::size_t i = 0; i < arrival.size(); ++i) std::swap(arrival[i], arrival[(i * 7 + 3) % arrival.size()]);
  // All names are declared before the first call because the loop below dereferences findItem()
  // for a in its first round, whichever name arrives first.
  for (const std::string& name : names) items.declareItem(name, kDefinedStatus, test.run.userDefined());
  for (const std::string& name : arrival) {
    items.addCallElement(*items.findItem(name), called, 1);
    items.addCallElement(*items.findItem("a"), called, 2);  // a caller again, not one after the other
  }
  items.settleCallers();
  std::vector<std::string> linked;
  for (const CallerLink& link : called.definition->callers) linked.push_back(link.caller->name);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  EXPECT_EQ(linked, names);
}

// Links are put in order when they are settled, as linking each in turn would have: settled
// once, after every call or in between, the order is the same.
TEST(CallerLinks, EqualNamesGoAfterExceptAtTheHead) {
  // 0 settles once at the end; 1, 2 and 3 settle after that many calls. Six calls are a multiple
  // of each of these, so for them the settle after the loop finds nothing new and must leave the
  // order alone.
  for (std::size_t settleEvery : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(settleEvery);
    AnalysisRig test;
    ItemTables& items = test.run.items;
    ItemRecord& called = items.declareItem("called", kDefinedStatus, test.run.userDefined());
    ItemRecord& a1 = items.declareItem("a", kDefinedStatus, test.run.userDefined());
    ItemRecord& a2 = items.declareItem("a", kDefinedStatus | kNewEntryFlag, test.run.userDefined());
    ItemRecord& c1 = items.declareItem("c", kDefinedStatus, test.run.userDefined());
    ItemRecord& c2 = items.declareItem("c", kDefinedStatus | kNewEntryFlag, test.run.userDefined());
    // a2 is equal to the head and becomes the head; c2 is equal to a later link and goes after it.
    const std::vector<ItemRecord*> order{&a1, &c1, &a1, &a2, &c2, &c1};
    // The list grows as a1; a1 c1; unchanged by the second a1; a2 a1 c1; a2 a1 c1 c2; unchanged by
    // the second c1.
    for (std::size_t i = 0; i < order.size(); ++i) {
      items.addCallElement(*order[i], called, 0);
      if (settleEvery != 0 && (i + 1) % settleEvery == 0) items.settleCallers();
    }
    items.settleCallers();
    std::vector<ItemRecord*> callers;
    for (const CallerLink& link : called.definition->callers) callers.push_back(link.caller);
    EXPECT_EQ(callers, (std::vector<ItemRecord*>{&a2, &a1, &c1, &c2}));
  }
}

// Settled in parts, in any order and on threads side by side, the callers are those settled in
// one go: callers of equal names linked in turn, one definition of hundreds of callers among
// many of a few, and some definitions called by none.
TEST(CallerLinks, SettledInPartsAsInOneGo) {
  // Builds the same program anew for each way of settling and returns the callers by name, since
  // record addresses differ between rigs and could not be compared.
  auto callersAfter = [](auto settle) {
    AnalysisRig test;
    ItemTables& items = test.run.items;
    std::vector<ItemRecord*> functions;
    for (int i = 0; i < 400; ++i) {
      const std::string name = "fn-" + std::to_string((i * 37) % 400);
      functions.push_back(&items.declareItem(name, kDefinedStatus | (i % 50 == 7 ? kNewEntryFlag : 0),
                                             test.run.userDefined()));
    }
    // All 400 functions call function 0, and any other has at most three callers, one from each
    // remaining term. Functions whose index leaves 4 when divided by 9, such as 4 and 13, stay
    // without callers.
    for (int i = 0; i < 400; ++i)
      for (int j : {0, i * 7 % 400, i * 13 % 400, (i + 1) % 400})
        if (j % 9 != 4) items.addCallElement(*functions[i], *functions[j], 1);
    settle(items);
    std::vector<std::vector<std::string>> callers;
    for (ItemRecord* function : functions) {
      std::vector<std::string>& names = callers.emplace_back();
      for (const CallerLink& link : function->definition->callers) names.push_back(link.caller->name);
    }
    return callers;
  };
  const auto whole = callersAfter([](ItemTables& items) { items.settleCallers(); });
  EXPECT_EQ(whole, callersAfter([](ItemTables& items) {
              // The layout is made once, after the last call was added, and settle(part, parts)
              // then runs for each part from 0 to parts - 1. Their order is free, here 2, 0, 1.
              const ItemTables::CallerLayout layout = items.layOutCallers();
              for (std::uint32_t part : {2u, 0u, 1u}) layout.settle(part, 3);
            }));
  EXPECT_EQ(whole, callersAfter([](ItemTables& items) {
              const ItemTables::CallerLayout layout = items.layOutCallers();
              // Both threads use the same layout at once, so two parts must never write to the
              // same definition. The join comes before the callers are read and before the layout
              // goes out of scope.
              std::thread other([&] { layout.settle(1, 2); });
              layout.settle(0, 2);
              other.join();
            }));
  // More parts than definitions with callers: some parts have none.
  EXPECT_EQ(whole, callersAfter([](ItemTables& items) {
              const ItemTables::CallerLayout layout = items.layOutCallers();
              for (std::uint32_t part = 0; part < 1000; ++part) layout.settle(part, 1000);
            }));
}

TEST(Redefinitions, SitesCountsAndWarning) {
  AnalysisRig test;
  ItemTables& items = test.run.items;
  SourceFileRecord& main = test.run.sources.FindOrAddSourceFile("main.lsp");
  SourceFileRecord& util = test.run.sources.FindOrAddSourceFile("util.lsp");
  ItemRecord& f = items.declareItem("f", kDefinedStatus, {&main, 2});
  // The warnings' prefix names where the scan stands, the warning text the first definition.
  auto redefine = [&](SourceFileRecord& file, std::uint32_t line) {
    test.run.position.file = &file;
    test.run.position.line = line;
    items.recordRedefinition(f, {&file, line});
  };

  ::testing::internal::CaptureStdout();
  redefine(main, 2);  // the very definition met again
  redefine(main, 8);
  redefine(main, 8);  // the same site again
  redefine(util, 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "C:/WORK/MAIN.LSP(8): warning: function 'f' redefinition, first definition in <C:/WORK/MAIN.LSP, 2>\n"
            "C:/WORK/UTIL.LSP(1): warning: function 'f' redefinition, first definition in <C:/WORK/MAIN.LSP, 2>\n");
  EXPECT_EQ(f.definitionsCount, 3u);
  EXPECT_EQ(f.sites.size(), 2u);
  EXPECT_TRUE(f.has(kMultiplyDefinedStatus));
  // This counts items and not redefinitions: f has two of them and still adds one.
  EXPECT_EQ(items.multiplyDefinedItems(), 1u);
  EXPECT_EQ(main.redefinitionCount, 1u);
  EXPECT_EQ(util.redefinitionCount, 1u);

  // An empty mask silences the warning only; the new site still raises the count to 4.
  test.run.options.warningMask = 0;
  ::testing::internal::CaptureStdout();
  redefine(util, 5);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(f.definitionsCount, 4u);
}

}  // namespace
}  // namespace kav
