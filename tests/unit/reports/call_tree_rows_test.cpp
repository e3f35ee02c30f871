// The steps of the call tree's walk are packed into one word each: every field must come back
// as it went in, at its extremes, without touching the fields beside it.

#include <gtest/gtest.h>

#include <cstdint>

#include "analyser/reports/call_tree_rows.h"

namespace kav {
namespace {

using Step = CallTreeRows::Step;

TEST(CallTreeStep, RowKeepsEveryFieldApart) {
  struct Case {
    CallTreeGraph::Index item;
    std::uint16_t number;
    std::size_t length;
    bool last, defining;
    ItemRows::TreeNote note;
  };
  // A field at its maximum beside zeros shows bits that spill into a neighbour; all fields at
  // their maximum show bits that are cut off. 256 and 257 need the second byte of a field. Each
  // flag is also set once without the other, so exchanged flags would be noticed.
  const Case cases[] = {
      {0, 0, 0, false, false, ItemRows::TreeNote::None},
      {65535, 0, 0, false, false, ItemRows::TreeNote::None},
      {0, 65535, 0, false, false, ItemRows::TreeNote::None},
      {0, 0, 65535, false, false, ItemRows::TreeNote::None},
      {1, 2, 3, true, false, ItemRows::TreeNote::RecursiveCall},
      {65535, 65535, 65535, true, true, ItemRows::TreeNote::RelationsShown},
      {256, 257, 256, false, true, ItemRows::TreeNote::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "item " << c.item << " number " << c.number << " length " << c.length);
    // The step is read back through its accessors only, so the test does not depend on where each
    // field lies in the word.
    const Step step = Step::row(c.item, c.number, c.length, c.last, c.defining, c.note);
    EXPECT_EQ(step.kind(), Step::Kind::Row);
    EXPECT_EQ(step.item(), c.item);
    EXPECT_EQ(step.number(), c.number);
    EXPECT_EQ(step.length(), c.length);
    EXPECT_EQ(step.has(Step::kLast), c.last);
    EXPECT_EQ(step.has(Step::kDefining), c.defining);
    EXPECT_EQ(step.note(), c.note);
  }
}

TEST(CallTreeStep, LineChangeAndTreeEndComeBackAsMade) {
  using Kind = TreeLineStarts::Change::Kind;
  for (const Kind kind : {Kind::Begin, Kind::Enter, Kind::Spacer}) {
    // Every kind is tried with both values of more, so a flag that leaks into the kind, or the
    // reverse, shows up.
    for (const bool more : {false, true}) {
      TreeLineStarts::Change change;
      change.kind = kind;
      change.more = more;
      change.length = 65535;
      // One less than the length, so that an exchange of the two would be noticed while both stay
      // near the limit of 16 bits.
      change.bar = 65534;
      const Step step = Step::lineChange(change);
      EXPECT_EQ(step.kind(), Step::Kind::LineChange);
      const TreeLineStarts::Change back = step.change();
      EXPECT_EQ(back.kind, kind);
      EXPECT_EQ(back.more, more);
      EXPECT_EQ(back.length, 65535);
      EXPECT_EQ(back.bar, 65534);
    }
  }
  const Step end = Step::treeEnd();
  EXPECT_EQ(end.kind(), Step::Kind::TreeEnd);
  // The end of a tree has no length to carry, and it must read as 0.
  EXPECT_EQ(end.length(), 0);
}

}  // namespace
}  // namespace kav
