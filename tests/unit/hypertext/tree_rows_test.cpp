// The plain rows of the call tree, put together in their file's buffer at once: a reference with
// the line end, the bars of its line start, its connector and a blank, the name, "()" and the
// note; a defining appearance with its line start where it has one, the name, its number and
// status tag, file reference and multiple-definition note; as the rows of the tree read. Nothing
// at all where the buffer has no room for a row, or a file name holds a line end, for the caller
// to write the pieces one by one.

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

TEST(PlainDefiningRow, ReadsAsTheTreeWritesItsPieces) {
  CoreRig test;
  ItemRows rows(test.run.console, ContextNumbers{});
  CharacterSet tree{};
  tree[kBottomLeft] = 'L';
  tree[kTeeRight] = 'T';
  const LineStart start{"\n |     |  ", {}};
  SourceFileRecord file{"C:/WORK/SRC/", "MAIN.LSP"};
  SourceFileRecord shown{"C:/WORK/LIB/", "MAIN.LSP"};
  shown.marks = kShowDirectoryMark;
  struct Case {
    bool lineStart, last;
    std::uint16_t status;
    SourceFileRecord* file;
    std::uint32_t line;
    std::uint16_t definitions;
    unsigned number;
    const char* row;
  };
  const Case cases[] = {
      {true, false, kDefinedStatus, &file, 12, 0, 7, "\r\n |     |  T f()  (7) <D> <MAIN.LSP, 12>"},
      {true, true, kDefinedStatus | kCalledStatus, &file, 12, 0, 7, "\r\n |     |  L f()  (7) <DC> <MAIN.LSP, 12>"},
      {false, false, kDefinedStatus | kMacroStatus, &file, 1, 0, 1, "f()  (1) <DM> <MAIN.LSP, 1>"},
      {true, false, kDefinedStatus | kMacroStatus | kCalledStatus | kMultiplyDefinedStatus, &shown, 4294967295u, 3,
       65535, "\r\n |     |  T f()  (65535) <DMC> <C:/WORK/LIB/MAIN.LSP, 4294967295> <3 * defined>"},
      {true, true, kCalledStatus, &file, 12, 0, 9, "\r\n |     |  L f()  (9) <C> <?>"},
      {true, false, kExternalStatus | kCalledStatus, nullptr, 0, 0, 10, "\r\n |     |  T f()  (10) <EC> <?>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    DefinitionRecord definition;
    definition.file = c.file;
    definition.line = c.line;
    ItemRecord item;
    item.name = "f";
    item.definition = &definition;
    item.status = c.status;
    item.definitionsCount = c.definitions;
    platform::OutputFile kept;
    kept.keepInMemory(platform::StreamMode::Text, 4096);
    kept.writeWithoutLineEnds("before");
    const Rendering out{OutputFlavour::Plain, &kept};
    ASSERT_TRUE(rows.writePlainDefiningRow(out, c.lineStart ? &start : nullptr, c.last, tree, "f", item, c.number));
    EXPECT_EQ(keptText(kept), std::string("before") + c.row);

    // A buffer with no room for the row is left as it was.
    platform::OutputFile small;
    small.keepInMemory(platform::StreamMode::Text, 16);
    small.writeWithoutLineEnds("before");
    const Rendering smallOut{OutputFlavour::Plain, &small};
    EXPECT_FALSE(rows.writePlainDefiningRow(smallOut, c.lineStart ? &start : nullptr, c.last, tree, "f", item, c.number));
    EXPECT_EQ(keptText(small), "before");
  }
}

TEST(PlainDefiningRow, LeavesAFileNameWithALineEndToThePieces) {
  CoreRig test;
  ItemRows rows(test.run.console, ContextNumbers{});
  const CharacterSet tree{};
  SourceFileRecord file{"C:/WORK/", "TWO\nLINES.LSP"};
  DefinitionRecord definition;
  definition.file = &file;
  ItemRecord item;
  item.name = "f";
  item.definition = &definition;
  item.status = kDefinedStatus;
  platform::OutputFile kept;
  kept.keepInMemory(platform::StreamMode::Text, 4096);
  kept.writeWithoutLineEnds("before");
  const Rendering out{OutputFlavour::Plain, &kept};
  EXPECT_FALSE(rows.writePlainDefiningRow(out, nullptr, false, tree, "f", item, 1));
  EXPECT_EQ(keptText(kept), "before");
}

}  // namespace
}  // namespace kav
