// The item hash table: buckets, declaring, linking, call elements and caller lists.

#include <gtest/gtest.h>

#include "analyser/analysis/item_tables.h"
#include "test_run.h"

namespace kav {
namespace {

using testing::TestRun;

TEST(HashName, BucketsWorkedOutFromTheFormula) {
  // "a": h = 0x61 = 97. "ab": (97 << 4) + 98 = 1650, 1650 mod 1021 = 629.
  // "abc": (1650 << 4) + 99 = 26499 = 25 * 1021 + 974.
  EXPECT_EQ(ItemTables::hashName("a"), 97u);
  // The sums of these short names stay far below the top nibble, so just shifting, adding and the
  // remainder are at work here; the folding is left to the eight-byte name.
  EXPECT_EQ(ItemTables::hashName("ab"), 629u);
  EXPECT_EQ(ItemTables::hashName("abc"), 974u);
  // Eight "A": after seven bytes h = 0x45555551, whose top nibble 0x4 is folded in (h ^= 0x40) and
  // cleared: 0x05555511; the eighth byte gives 0x55555151, folded again to 0x05555101 = 89477377,
  // which is 87637 * 1021 exactly.
  EXPECT_EQ(ItemTables::hashName("AAAAAAAA"), 0u);
  // Bytes count unsigned: 0xFF is 255.
  EXPECT_EQ(ItemTables::hashName("\xFF"), 255u);
}

// Declaring a known name again hands back the same record and adds the new status bits to the old
// ones.
TEST(ItemTables, NamesAreCaseSensitiveAndEmptyIsThePlaceholder) {
  TestRun test;
  ItemTables& items = test.run.items;
  ItemRecord& upper = items.declareItem("Foo", kDefinedStatus);
  ItemRecord& lower = items.declareItem("foo", kCalledStatus);
  EXPECT_NE(&upper, &lower);
  EXPECT_EQ(&items.declareItem("foo", kMacroStatus), &lower);
  EXPECT_EQ(lower.status, kCalledStatus | kMacroStatus);
  // The status is kept in two places, on the name's record and on its definition, and declaring
  // has to update both.
  EXPECT_EQ(lower.definition->status, kCalledStatus | kMacroStatus);
  // The empty name is stored under the placeholder name, and findItem must make the same
  // replacement or the record could not be found again.
  ItemRecord& empty = items.declareItem("", 0);
  EXPECT_EQ(empty.name, kPlaceholderName);
  EXPECT_EQ(items.findItem(""), &empty);
  // Foo, foo and the placeholder make three; the second declaration of foo added no record.
  EXPECT_EQ(items.itemCount(), 3u);
}

TEST(ItemTables, NewEntryFlagForcesASecondRecord) {
  TestRun test;
  ItemTables& items = test.run.items;
  ItemRecord& first = items.declareItem("f", kDefinedStatus);
  // The flag is an instruction to declareItem and not a status: it must be stripped before the
  // status is stored, as the check of second.status shows.
  ItemRecord& second = items.declareItem("f", kDefinedStatus | kNewEntryFlag);
  EXPECT_NE(&first, &second);
  EXPECT_EQ(second.status, kDefinedStatus);
  // The newer record joins the end of the chain, so a search by name still stops at the first one.
  // The second can be reached through its pointer or the bucket, not through findItem.
  EXPECT_EQ(items.findItem("f"), &first);
  EXPECT_EQ(items.buckets()[ItemTables::hashName("f")], (std::vector<ItemRecord*>{&first, &second}));
}

// The remainder by 1021 leaves about ten names to a chain, so this covers long chains: no name may
// be lost or counted twice, and the last one declared must still be found.
TEST(ItemTables, TenThousandNamesInTheirBuckets) {
  TestRun test;
  for (int i = 0; i < 10000; ++i) test.run.items.declareItem("name" + std::to_string(i), kDefinedStatus);
  std::size_t total = 0;
  for (const auto& chain : test.run.items.buckets()) total += chain.size();
  EXPECT_EQ(total, 10000u);
  EXPECT_EQ(test.run.items.itemCount(), 10000u);
  EXPECT_EQ(test.run.items.findItem("name9999")->name, "name9999");
}

TEST(ItemTables, NewEntriesLieAtTheCurrentPosition) {
  TestRun test;
  SourceFileRecord& file = test.run.sources.FindOrAddSourceFile("main.lsp");
  // declareItem takes no place as an argument; it reads the run's current position, which has to
  // be set beforehand.
  test.run.position.file = &file;
  test.run.position.line = 7;
  ItemRecord& item = test.run.items.declareItem("f", kDefinedStatus);
  EXPECT_EQ(item.definition->file, &file);
  EXPECT_EQ(item.definition->line, 7u);
  // With an empty position the definition still points to a file record, one with an empty name,
  // so file can be followed without a null check.
  test.run.position = SourcePosition{};
  ItemRecord& outside = test.run.items.declareItem("g", kExternalStatus);
  EXPECT_TRUE(outside.definition->file->name.empty());
  EXPECT_EQ(outside.definition->line, 0u);
}

class Linking : public ::testing::Test {
 protected:
  ItemTables& items() { return test.run.items; }
  // Runs the action and returns what it wrote to standard output. Warnings of the setup before it
  // are not included.
  std::string warnings(const std::function<void()>& action) {
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
  }
  TestRun test;
};

TEST_F(Linking, NewAliasSharesTheTargetsDefinition) {
  // The first name is the target and the second the alias. Names not yet known are declared on the
  // way, and the target's record is returned.
  ItemRecord& b = items().linkNames("b", "a", kLinkedStatus | kMacroStatus, 0);
  ItemRecord* a = items().findItem("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->definition, b.definition);
  // The count is the number of names that share the definition, here a and b.
  EXPECT_EQ(b.definition->referenceCount(), 2u);
  EXPECT_EQ(b.status, kLinkedStatus);  // the macro bit never reaches the target
  EXPECT_EQ(a->status, kLinkedStatus);
  EXPECT_EQ(items().itemCount(), 2u);
  // This flag keeps the linked bit from the alias d, whose status stays 0, while the target c is
  // marked all the same.
  ItemRecord& again = items().linkNames("c", "d", kNoAliasLinkedFlag, 0);
  EXPECT_EQ(items().findItem("d")->status, 0);
  EXPECT_EQ(again.status, kLinkedStatus);
}

// Linking the same pair twice must be harmless: no warning, no third record, and a reference count
// that stays at 2 instead of growing.
TEST_F(Linking, AliasAlreadySharingTheDefinitionChangesNothing) {
  items().linkNames("b", "a", 0, 0);
  std::string out = warnings([&] { items().linkNames("b", "a", 0, 0); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(items().itemCount(), 2u);
  EXPECT_EQ(items().findItem("b")->definition->referenceCount(), 2u);
}

TEST_F(Linking, DefinedAliasIsWarnedAboutAndNotLinked) {
  SourceFileRecord& file = test.run.sources.FindOrAddSourceFile("main.lsp");
  test.run.position.file = &file;
  test.run.position.line = 3;
  ItemRecord& a = items().declareItem("a", kDefinedStatus | kMacroStatus);
  test.run.position = SourcePosition{};
  std::string out = warnings([&] { items().linkNames("b", "a", 0, 0); });
  // An alias that has a definition of its own keeps it. The target b is declared nevertheless,
  // with a separate definition.
  EXPECT_EQ(out, "(0): warning: macro name 'a' already declared, first declaration in <MAIN.LSP, 3>, status DM\n");
  EXPECT_NE(items().findItem("b")->definition, a.definition);
  // An empty mask silences the warning.
  test.run.options.warningMask = 0;
  EXPECT_EQ(warnings([&] { items().linkNames("c", "a", 0, 0); }), "");
}

// Both names are merely called, not defined, so the refusal comes from the call elements each of
// them already has, not from the rule for defined aliases.
TEST_F(Linking, BothWithCallsAreNotLinked) {
  ItemRecord& a = items().declareItem("a", kCalledStatus);
  ItemRecord& b = items().declareItem("b", kCalledStatus);
  ItemRecord& x = items().declareItem("x", kDefinedStatus);
  items().addCallElement(a, &x);
  items().addCallElement(b, &x);
  EXPECT_NE(warnings([&] { items().linkNames("b", "a", 0, 0); }), "");
  EXPECT_NE(a.definition, b.definition);
}

TEST_F(Linking, AliasWithoutCallsIsMergedIntoTheTarget) {
  ItemRecord& a = items().declareItem("a", kExternalStatus);
  ItemRecord& caller = items().declareItem("caller", kDefinedStatus);
  // This call gives a the called status and one caller link, both of which the merge below has to
  // carry over.
  items().addCallElement(caller, &a);
  // Kept to look at the definition after a has left it. It must stay allocated although no name
  // refers to it any more, since the last check reads through this pointer.
  DefinitionRecord* old = a.definition;
  ItemRecord& b = items().linkNames("b", "a", 0, 0);
  EXPECT_EQ(a.definition, b.definition);
  EXPECT_EQ(b.definition->referenceCount(), 2u);
  EXPECT_TRUE(b.definition->has(kExternalStatus | kCalledStatus));
  ASSERT_EQ(b.definition->callers.size(), 1u);  // the caller links move along
  EXPECT_EQ(b.definition->callers[0].caller, &caller);
  EXPECT_TRUE(old->names.empty());
}

// Here the alias has calls and the target has none. The names stay apart as when both have calls,
// but without a warning, and b is declared all the same.
TEST_F(Linking, AliasWithCallsAndTargetWithoutAreLeftAlone) {
  ItemRecord& a = items().declareItem("a", kCalledStatus);
  ItemRecord& x = items().declareItem("x", kDefinedStatus);
  items().addCallElement(a, &x);
  EXPECT_EQ(warnings([&] { items().linkNames("b", "a", 0, 0); }), "");
  EXPECT_NE(a.definition, items().findItem("b")->definition);
}

TEST(CallElements, EveryCallIsAnElementButEachCallerOneLink) {
  TestRun test;
  ItemTables& items = test.run.items;
  ItemRecord& f = items.declareItem("f", kDefinedStatus);
  ItemRecord& g = items.declareItem("g", kDefinedStatus);
  // A call element takes its line from the current position, so the line is changed between the
  // two calls.
  test.run.position.line = 4;
  items.addCallElement(f, &g);
  test.run.position.line = 9;
  items.addCallElement(f, &g);
  items.addCallElement(f, nullptr, "h");  // an unknown name is declared as called
  ASSERT_EQ(f.definition->callees.size(), 3u);
  EXPECT_EQ(f.definition->callees[0].line, 4u);
  EXPECT_EQ(f.definition->callees[1].line, 9u);
  // f calls g twice, which makes two elements in f but a single link back from g.
  EXPECT_EQ(g.definition->callers.size(), 1u);
  EXPECT_TRUE(g.definition->has(kCalledStatus));
  ItemRecord* h = items.findItem("h");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->status, kCalledStatus);
  EXPECT_EQ(f.definition->callees[2].called, h);
}

// Upper case comes before the underscore and the underscore before lower case (0x41, 0x5F, 0x61),
// and a name comes before its own extensions, as a before ab. The links are put in order as they
// are added; nothing is sorted afterwards.
TEST(CallerLinks, AscendingByteOrderOfCallerNames) {
  TestRun test;
  ItemTables& items = test.run.items;
  ItemRecord& called = items.declareItem("called", kDefinedStatus);
  std::vector<std::string> order = {"a", "B", "_x", "ab", "A", "b"};
  for (const std::string& name : order) items.addCallElement(items.declareItem(name, kDefinedStatus), &called);
  std::vector<std::string> names;
  for (const CallerLink& link : called.definition->callers) names.push_back(link.caller->name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "_x", "a", "ab", "b"}));
}

TEST(CallerLinks, EqualNamesGoAfterExceptAtTheHead) {
  TestRun test;
  ItemTables& items = test.run.items;
  ItemRecord& called = items.declareItem("called", kDefinedStatus);
  ItemRecord& a1 = items.declareItem("a", kDefinedStatus);
  // A second record of the same name is a different caller and gets a link of its own, since
  // callers are told apart by record and not by name.
  ItemRecord& a2 = items.declareItem("a", kDefinedStatus | kNewEntryFlag);
  ItemRecord& c1 = items.declareItem("c", kDefinedStatus);
  ItemRecord& c2 = items.declareItem("c", kDefinedStatus | kNewEntryFlag);
  items.addCallElement(a1, &called);
  items.addCallElement(c1, &called);
  items.addCallElement(a2, &called);  // equal to the head: becomes the head
  items.addCallElement(c2, &called);  // equal to a later link: goes after it
  std::vector<ItemRecord*> callers;
  for (const CallerLink& link : called.definition->callers) callers.push_back(link.caller);
  // Step by step the list reads a1; a1 c1; a2 a1 c1; a2 a1 c1 c2.
  EXPECT_EQ(callers, (std::vector<ItemRecord*>{&a2, &a1, &c1, &c2}));
}

TEST(Redefinitions, SitesCountsAndWarning) {
  TestRun test;
  ItemTables& items = test.run.items;
  SourceFileRecord& main = test.run.sources.FindOrAddSourceFile("main.lsp");
  SourceFileRecord& util = test.run.sources.FindOrAddSourceFile("util.lsp");
  test.run.position.file = &main;
  test.run.position.line = 2;
  ItemRecord& f = items.declareItem("f", kDefinedStatus);

  ::testing::internal::CaptureStdout();
  // The position still is that of the first definition, so this call neither counts nor warns.
  items.recordRedefinition(f);  // the very definition met again
  test.run.position.line = 8;
  items.recordRedefinition(f);
  items.recordRedefinition(f);  // the same site again
  test.run.position.file = &util;
  test.run.position.line = 1;
  items.recordRedefinition(f);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "C:/WORK/MAIN.LSP(8): warning: function 'f' redefinition, first definition in <C:/WORK/MAIN.LSP, 2>\n"
            "C:/WORK/UTIL.LSP(1): warning: function 'f' redefinition, first definition in <C:/WORK/MAIN.LSP, 2>\n");
  EXPECT_EQ(f.definitionsCount, 3u);
  EXPECT_EQ(f.sites.size(), 2u);
  EXPECT_TRUE(f.has(kMultiplyDefinedStatus));
  // This counts items and not sites, so f adds one however often it is defined again.
  EXPECT_EQ(items.multiplyDefinedItems(), 1u);
  // A file is charged with the redefinitions found in it; the first definition in main.lsp does
  // not count.
  EXPECT_EQ(main.redefinitionCount, 1u);
  EXPECT_EQ(util.redefinitionCount, 1u);

  test.run.options.warningMask = 0;
  test.run.position.line = 5;
  ::testing::internal::CaptureStdout();
  items.recordRedefinition(f);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(f.definitionsCount, 4u);
}

}  // namespace
}  // namespace kav
