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

// A stream kept in memory, with a buffer of the given size, that holds "before".
void keepBefore(platform::OutputFile& kept, std::size_t buffer) {
  kept.keepInMemory(platform::StreamMode::Text, buffer);
  kept.writeWithoutLineEnds("before");
}

// What `write` puts together in a buffer with room for it reads "before" and the row; a buffer
// with no room for the row is left as it was.
template <typename Write>
void expectRowAtOnce(Write write, const std::string& row) {
  platform::OutputFile kept;
  keepBefore(kept, 4096);
  ASSERT_TRUE(write(Rendering{OutputFlavour::Plain, &kept}));
  EXPECT_EQ(keptText(kept), "before" + row);
  platform::OutputFile small;
  keepBefore(small, 16);
  EXPECT_FALSE(write(Rendering{OutputFlavour::Plain, &small}));
  EXPECT_EQ(keptText(small), "before");
}

// The tree characters of the rows: the connector of a last entry and of another.
CharacterSet connectors() {
  CharacterSet tree{};
  tree[kBottomLeft] = 'L';
  tree[kTeeRight] = 'T';
  return tree;
}

TEST(PlainReferenceRow, ReadsAsTheTreeWritesItsPieces) {
  CoreRig test;
  ItemRows rows(test.run.console, ContextNumbers{});
  const CharacterSet tree = connectors();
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
    expectRowAtOnce(
        [&](const Rendering& out) { return rows.writePlainReferenceRow(out, start, c.last, tree, "f", c.note, c.number); },
        c.row);
  }
}

TEST(PlainDefiningRow, ReadsAsTheTreeWritesItsPieces) {
  CoreRig test;
  ItemRows rows(test.run.console, ContextNumbers{});
  const CharacterSet tree = connectors();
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
    expectRowAtOnce(
        [&](const Rendering& out) {
          return rows.writePlainDefiningRow(out, c.lineStart ? &start : nullptr, c.last, tree, "f", item, c.number);
        },
        c.row);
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
  keepBefore(kept, 4096);
  const Rendering out{OutputFlavour::Plain, &kept};
  EXPECT_FALSE(rows.writePlainDefiningRow(out, nullptr, false, tree, "f", item, 1));
  EXPECT_EQ(keptText(kept), "before");
}

}  // namespace
}  // namespace kav
