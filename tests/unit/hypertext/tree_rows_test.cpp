// A plain reference row of the call tree, put together in its file's buffer at once: the line
// end, the bars of its line start, its connector and a blank, the name, "()" and the note, as
// the rows of the tree read; and nothing at all where the buffer has no room for it, for the
// caller to write its pieces one by one.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "analyser/hypertext/item_rows.h"
#include "tests/support/rigs.h"

namespace kav {
namespace {

using testing::CoreRig;

// What a stream kept in memory holds, through a file of its own.
std::string keptText(const platform::OutputFile& kept) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  {
    platform::OutputFile out;
    out.attach(fileno(file), platform::StreamMode::Text, 4096);
    out.appendKept(kept);
    EXPECT_TRUE(out.flush());
  }
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

TEST(PlainReferenceRow, ReadsAsTheTreeWritesItsPieces) {
  CoreRig test;
  ItemRows rows(test.run.console, ContextNumbers{});
  CharacterSet tree{};
  tree[kBottomLeft] = 'L';
  tree[kTeeRight] = 'T';
  const LineStart start{"\n |     |  ", {}};
  using Note = ItemRows::TreeNote;
  struct Case {
    bool last;
    Note note;
    unsigned number;
    const char* row;
  };
  const Case cases[] = {
      {false, Note::None, 7, "\r\n |     |  T f()"},
      {true, Note::None, 7, "\r\n |     |  L f()"},
      {false, Note::RelationsShown, 12, "\r\n |     |  T f()  ...relations shown at (12)"},
      {true, Note::RecursiveCall, 65535, "\r\n |     |  L f()  ...recursive call of (65535)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row + 2);
    platform::OutputFile kept;
    kept.keepInMemory(platform::StreamMode::Text, 4096);
    kept.writeWithoutLineEnds("before");
    const Rendering out{OutputFlavour::Plain, &kept};
    ASSERT_TRUE(rows.writePlainReferenceRow(out, start, c.last, tree, "f", c.note, c.number));
    EXPECT_EQ(keptText(kept), std::string("before") + c.row);

    // A buffer with no room for the row is left as it was.
    platform::OutputFile small;
    small.keepInMemory(platform::StreamMode::Text, 16);
    small.writeWithoutLineEnds("before");
    const Rendering smallOut{OutputFlavour::Plain, &small};
    EXPECT_FALSE(rows.writePlainReferenceRow(smallOut, start, c.last, tree, "f", c.note, c.number));
    EXPECT_EQ(keptText(small), "before");
  }
}

}  // namespace
}  // namespace kav
