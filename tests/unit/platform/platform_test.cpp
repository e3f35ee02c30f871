// The platform layer: DOS paths on the host, directory search, streams, keyboard, time.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/question.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/host_folder.h"
#include "tests/support/scripted_keyboard.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/shell.h"
#include "platform/streams.h"

namespace fs = std::filesystem;

namespace {

// A fresh host folder that is the current directory for the test.
class HostFolder : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& bytes) { host_.write(name, bytes); }
  std::string read(const std::string& name) { return host_.read(name); }
  std::string dos(const std::string& name) { return host_.dos(name); }

  kav::testing::HostFolder host_;
  const fs::path& root_ = host_.root();
};

TEST_F(HostFolder, ExistingFileIsFoundWhateverTheCase) {
  write("src/Main.lsp", "x");
  EXPECT_EQ(platform::hostPath(platform::upperAscii(dos("src/Main.lsp"))), (root_ / "src/Main.lsp").string());
  EXPECT_EQ(platform::hostPath("SRC\\MAIN.LSP"), (root_ / "src/Main.lsp").string());
}

TEST_F(HostFolder, NewNameIsCreatedAsGiven) {
  EXPECT_EQ(platform::hostPath("KAV.LST"), (root_ / "KAV.LST").string());
  write("kav.lst", "old");
  EXPECT_EQ(platform::hostPath("KAV.LST"), (root_ / "kav.lst").string());
}

TEST_F(HostFolder, ExactMatchWinsOverCaseInsensitiveOne) {
  write("a.lsp", "lower");
  write("A.LSP", "upper");
  EXPECT_EQ(platform::hostPath("a.lsp"), (root_ / "a.lsp").string());
  EXPECT_EQ(platform::hostPath("A.lsp"), (root_ / "A.LSP").string());  // "A.LSP" sorts before "a.lsp"
}

TEST_F(HostFolder, OtherDrivesNameNoFile) {
  EXPECT_FALSE(platform::hostPath("D:\\X.LSP").has_value());
  EXPECT_EQ(platform::hostPath("c:/"), "/");
}

TEST_F(HostFolder, CurrentDirectoryInDosForm) {
  std::string expected = "C:";
  for (char c : root_.string()) expected += c == '/' ? '\\' : platform::upperAscii(c);
  EXPECT_EQ(platform::currentDosDirectory(), expected);
}

TEST_F(HostFolder, SearchListsMatchesInByteOrderWithoutHiddenEntries) {
  write("b.lsp", "");
  write("A.LSP", "");
  write("m1.lsp", "");
  write(".hidden.lsp", "");
  write("notes.txt", "");
  fs::create_directories(root_ / "dir.lsp");
  auto& host = platform::hostFileSystem();
  EXPECT_EQ(host.search("*.lsp", platform::EntryKind::OrdinaryFiles),
            (std::vector<std::string>{"A.LSP", "b.lsp", "m1.lsp"}));
  EXPECT_EQ(host.search("?.LSP", platform::EntryKind::OrdinaryFiles), (std::vector<std::string>{"A.LSP", "b.lsp"}));
  EXPECT_EQ(host.search("*.*", platform::EntryKind::Directories), (std::vector<std::string>{"dir.lsp"}));
}

TEST_F(HostFolder, FileStatusTellsFilesFromDirectories) {
  write("f.lsp", "12345");
  fs::create_directories(root_ / "sub");
  auto& host = platform::hostFileSystem();
  auto file = host.status("F.LSP");
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->isOrdinaryFile);
  EXPECT_EQ(file->size, 5u);
  EXPECT_TRUE(host.status("SUB")->isDirectory);
  EXPECT_FALSE(host.status("missing"));
}

TEST_F(HostFolder, TextWritesEndLinesWithCarriageReturn) {
  platform::OutputFile out;
  ASSERT_TRUE(out.open("T.TXT", platform::StreamMode::Text, false, 3));
  EXPECT_EQ(out.print("a\nbc%d\n", 7), 6);
  ASSERT_TRUE(out.close());
  EXPECT_EQ(read("T.TXT"), "a\r\nbc7\r\n");
  ASSERT_TRUE(out.open("B.BIN", platform::StreamMode::Bytes));
  out.write("a\nb");
  ASSERT_TRUE(out.close());
  EXPECT_EQ(read("B.BIN"), "a\nb");
}

TEST_F(HostFolder, AppendKeepsTheFile) {
  write("LOG", "one\r\n");
  platform::OutputFile out;
  ASSERT_TRUE(out.open("LOG", platform::StreamMode::Text, true));
  out.write("two\n");
  out.close();
  EXPECT_EQ(read("LOG"), "one\r\ntwo\r\n");
}

TEST_F(HostFolder, TextReadsDropCarriageReturnOfPairAndEndAtControlZ) {
  write("r.txt", std::string("a\r\nb\rc\r\r\nd\x1A" "after", 13));
  platform::InputFile in;
  ASSERT_TRUE(in.open("R.TXT", platform::StreamMode::Text));
  std::string text;
  for (int c = in.get(); c != platform::InputFile::EndOfFile; c = in.get()) text += static_cast<char>(c);
  EXPECT_EQ(text, "a\nb\rc\r\nd");
  EXPECT_TRUE(in.reachedEnd());
}

TEST_F(HostFolder, ByteReadsKeepEveryByteAndCountPosition) {
  write("r.bin", std::string("a\r\n\x1A\xFF", 5));
  platform::InputFile in;
  ASSERT_TRUE(in.open("r.bin", platform::StreamMode::Bytes));
  std::string text;
  for (int c = in.get(); c != platform::InputFile::EndOfFile; c = in.get()) text += static_cast<char>(c);
  EXPECT_EQ(text, std::string("a\r\n\x1A\xFF", 5));
  EXPECT_EQ(in.position(), 5u);
}

TEST_F(HostFolder, ReadingRefusesDirectoriesAndDevices) {
  fs::create_directories(root_ / "sub");
  platform::InputFile in;
  EXPECT_FALSE(in.open("sub", platform::StreamMode::Bytes));
  EXPECT_EQ(in.errorText(), "Is a directory\n");
  EXPECT_FALSE(in.open("/dev/zero", platform::StreamMode::Bytes));
  EXPECT_EQ(in.errorText(), "Not an ordinary file\n");
  EXPECT_FALSE(in.open("nofile", platform::StreamMode::Bytes));
  EXPECT_EQ(in.errorText(), "No such file or directory\n");
}

TEST_F(HostFolder, FormatsWriteWhatSnprintfWrites) {
  // The plain conversions take a quick path of their own; flags, widths, precisions and long
  // texts go through vsnprintf. Both must give the same bytes, in a file and in a text that
  // pieces are formatted into (which grows for the long ones).
  const std::string longText(700, 'x');
  platform::OutputFile out;
  ASSERT_TRUE(out.open("F.BIN", platform::StreamMode::Bytes));
  std::string expected, appended;
  char buffer[2048];
  auto both = [&](auto... arguments) {
    const int written = out.print(arguments...);
    const int length = std::snprintf(buffer, sizeof buffer, arguments...);
    EXPECT_EQ(written, length);
    EXPECT_EQ(platform::appendFormatted(appended, arguments...), static_cast<std::size_t>(length));
    expected.append(buffer, static_cast<std::size_t>(length));
  };
  both("plain text");
  both("%s|%u|%lu|%d|%ld|%c|%%", "name", 4294967295u, 4294967296ul, -2147483647 - 1, -5l, 'q');
  both("<A HREF=\"%s#n%u\">%s</A>()", "KAV.HTM", 0u, "a&amp;b");
  both("%d %d %u", 0, 7, 0u);
  both("%s", longText.c_str());
  both("%5u|%-5u|%02d|%.3s|%5.3lf|%-20s|%3ld|%02x", 7u, 8u, 3, "abcdef", 0.5, "left", 12l, 255u);
  both("%s and %4u", "mixed", 12u);
  // Averages: ties and values near them round as printf rounds them.
  for (double value : {0.0, 0.125, 0.375, 1.005, 2.675, 1234.5678, 1.0 / 3, 2.0 / 3, 99999.995, -0.5, 1e22})
    both("%.2lf|%.2f|%8.2lf|%-8.1lf|%.0lf|", value, value, value, value, value);
  ASSERT_TRUE(out.close());
  EXPECT_EQ(read("F.BIN"), expected);
  EXPECT_EQ(appended, expected);
}

TEST_F(HostFolder, TextFormatsAcrossTheBufferEndWriteWhatSnprintfWrites) {
  // Formats go straight into the stream's buffer and widen their line ends there; a buffer of
  // a few bytes makes every piece meet its end.
  for (std::size_t bufferSize : {1u, 7u, 16u, 4096u}) {
    platform::OutputFile out;
    ASSERT_TRUE(out.open("T.TXT", platform::StreamMode::Text, false, bufferSize));
    std::string expected;
    char buffer[256];
    auto both = [&](auto... arguments) {
      const int written = out.print(arguments...);
      const int length = std::snprintf(buffer, sizeof buffer, arguments...);
      EXPECT_EQ(written, length);
      for (int i = 0; i < length; ++i) expected += buffer[i] == '\n' ? std::string("\r\n") : std::string(1, buffer[i]);
    };
    both("%s()\n", "name");
    both("\n%-5u: %5u|%05u|%-3d|%4d|%04d\n\n", 7u, 12u, 42u, -1, -12, 3);
    both("%-20s|%6s|%c%3c|%-2c|\n", "left", "right", 'a', 'b', 'c');
    both("%lu %ld %-8lu|\n", 4294967296ul, -7l, 9ul);
    both("%s", "a\nb\n\nc");
    both("%c|%3c|%s%c", '\n', '\n', "x\n", 'y');
    both("%05d|%-05d|%+d|% d|%.2lf\n", -3, 4, 5, 6, 0.125);  // vsnprintf's
    ASSERT_TRUE(out.close());
    EXPECT_EQ(read("T.TXT"), expected) << bufferSize;
  }
}

TEST_F(HostFolder, WritesInTheBackgroundGiveTheBytesOfWritesInTurn) {
  // Full buffers go to a thread of the file's own while the next one fills; a flush midway
  // and a close wait for them. Buffers of a few bytes hand over at every piece; the file
  // starts with a small part of its buffer and grows out of it, and big buffers lie in a
  // region mapped for them.
  for (std::size_t bufferSize : {5u, 64u, 4096u, 1u << 18, 1u << 20}) {
    platform::OutputFile out;
    ASSERT_TRUE(out.open("BG.TXT", platform::StreamMode::Text, false, bufferSize));
    out.writeInBackground();
    std::string expected;
    for (unsigned i = 0; i < 300; ++i) {
      out.print("line %u: %s\n", i, "text");
      expected += "line " + std::to_string(i) + ": text\r\n";
      if (i == 150) {
        ASSERT_TRUE(out.flush());
        EXPECT_EQ(read("BG.TXT"), expected) << bufferSize;
      }
    }
    const std::string many(3 * bufferSize + 5000, 'x');
    out.write(many);
    expected += many;
    EXPECT_TRUE(out.awaitWrites());
    ASSERT_TRUE(out.close());
    EXPECT_EQ(read("BG.TXT"), expected) << bufferSize;
  }
}

TEST_F(HostFolder, AnExistingFileHoldsOnlyWhatIsWrittenAfterItsOpening) {
  // A big file's old text is dropped before the first write, not when it is opened: with and
  // without the writing thread, for a text shorter and longer than the old one, and with
  // nothing written at all; a small old text, or a file with a small buffer, is dropped as the
  // file is opened.
  const std::string big(3 << 20, 'o'), small(1000, 'o');
  struct Case {
    std::size_t bufferSize;
    bool background;
    std::size_t written;
    const std::string& old;
  };
  for (const Case& c : {Case{1u << 20, true, 10, big}, Case{1u << 20, true, 5u << 20, big}, Case{1u << 20, true, 0, big},
                        Case{1u << 20, false, 10, big}, Case{1u << 20, false, 5u << 20, big},
                        Case{1u << 20, false, 0, big}, Case{1u << 20, true, 10, small}, Case{1u << 20, true, 0, small},
                        Case{4096, true, 10, big}, Case{4096, false, 0, big}}) {
    SCOPED_TRACE(::testing::Message() << c.bufferSize << " background " << c.background << " written " << c.written
                                      << " old " << c.old.size());
    write("OLD.TXT", c.old);
    platform::OutputFile out;
    ASSERT_TRUE(out.open("OLD.TXT", platform::StreamMode::Bytes, false, c.bufferSize));
    if (c.background) out.writeInBackground();
    const bool kept = c.bufferSize >= (256u << 10) && c.old.size() >= (256u << 10);
    if (!c.background) {
      EXPECT_EQ(read("OLD.TXT").size(), kept ? c.old.size() : 0u);
    }
    const std::string text(c.written, 'n');
    out.write(text);
    ASSERT_TRUE(out.close());
    EXPECT_EQ(read("OLD.TXT"), text);
  }
}

TEST_F(HostFolder, TextKeptInMemoryGoesIntoAFileAsWrittenThere) {
  // Widened where it is kept, copied as it stands: the same bytes as the writes made to the
  // file itself, across buffers of a few bytes and a flush midway.
  for (std::size_t bufferSize : {1u, 6u, 4096u}) {
    platform::OutputFile kept, out;
    kept.keepInMemory(platform::StreamMode::Text, bufferSize);
    ASSERT_TRUE(out.open("K.TXT", platform::StreamMode::Text, false, bufferSize + 3));
    out.write("before\n");
    for (unsigned i = 0; i < 40; ++i) kept.print("row %u:%s\n", i, i % 7 == 0 ? " a\nb" : "");
    EXPECT_TRUE(kept.flush());
    kept.write(std::string(300, 'x') + "\n");
    kept.writeWithoutLineEnds("||");
    out.appendKept(kept);
    out.write("after\n");
    ASSERT_TRUE(out.close());
    EXPECT_TRUE(kept.close());
    std::string expected = "before\r\n";
    for (unsigned i = 0; i < 40; ++i) expected += "row " + std::to_string(i) + ":" + (i % 7 == 0 ? " a\r\nb" : "") + "\r\n";
    expected += std::string(300, 'x') + "\r\n||after\r\n";
    EXPECT_EQ(read("K.TXT"), expected) << bufferSize;
  }
}

TEST_F(HostFolder, AListedFolderStillPrefersTheExactName) {
  write("b.lsp", "lower");
  write("B.LSP", "upper");
  write("c.lsp", "only");
  EXPECT_EQ(platform::hostPath("b.LSP"), (root_ / "B.LSP").string());  // lists the folder
  EXPECT_EQ(platform::hostPath("b.lsp"), (root_ / "b.lsp").string());
  EXPECT_EQ(platform::hostPath("B.LSP"), (root_ / "B.LSP").string());
  EXPECT_EQ(platform::hostPath("C.LSP"), (root_ / "c.lsp").string());
  EXPECT_EQ(platform::hostPath("NEW.LSP"), (root_ / "NEW.LSP").string());
}

TEST(PageRegion, HoldsWholeLargePagesFromALargePageOn) {
  // The mapping is cut down to an aligned span of whole large pages; a start off the large
  // pages shows in the address, a tail cut too short as a fault on the span's last byte.
  const std::size_t page = platform::kLargePage;
  for (std::size_t size : {std::size_t{1}, page / 2, page + 1}) {
    platform::PageRegion region;
    ASSERT_TRUE(region.map(size));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(region.data()) % page, 0u) << size;
    const std::size_t span = (size + page - 1) / page * page;
    region.data()[0] = 'a';
    region.data()[span - 1] = 'z';
    EXPECT_EQ(region.data()[span - 1], 'z');
    region.unmap();
    EXPECT_EQ(region.data(), nullptr);
  }
}

TEST(Streams, WriteErrorIsKept) {
  platform::OutputFile out;
  ASSERT_TRUE(out.open("/dev/full", platform::StreamMode::Text, false, 4));
  out.write("hello");
  EXPECT_TRUE(out.failed());
  EXPECT_FALSE(out.close());
}

TEST(Streams, WriteErrorInTheBackgroundIsKeptAndWaitedFor) {
  platform::OutputFile out;
  ASSERT_TRUE(out.open("/dev/full", platform::StreamMode::Text, false, 4));
  out.writeInBackground();
  out.write("hello, more than a buffer");
  EXPECT_FALSE(out.awaitWrites());
  EXPECT_TRUE(out.failed());
  EXPECT_EQ(out.errorText(), "No space left on device\n");
  out.write("dropped");
  EXPECT_FALSE(out.close());
}

TEST(Wildcards, DosMatching) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.LSP", "main.lsp", true}, {"M?.LSP", "m1.lsp", true}, {"M?.LSP", "main.lsp", false},
      {"*.*", "Makefile", true},   {"*.*", "a.b", true},       {"*", "a.b", true},
      {"A*B", "AXXB", true},       {"A*B", "AXXBC", false},    {"X.*", "X", true},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::matchesWildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(FakeFileSystem, SearchesItsOwnEntries) {
  platform::FakeFileSystem fake("C:\\WORK");
  fake.addFile("C:/WORK/A.LSP");
  fake.addFile("C:/WORK/SUB/B.LSP");
  fake.addFile("C:/OTHER.LSP");
  EXPECT_EQ(fake.search("*.LSP", platform::EntryKind::OrdinaryFiles), std::vector<std::string>{"A.LSP"});
  EXPECT_EQ(fake.search("C:/*.*", platform::EntryKind::Directories), std::vector<std::string>{"WORK"});
  EXPECT_EQ(fake.search("sub/*.lsp", platform::EntryKind::OrdinaryFiles), std::vector<std::string>{"B.LSP"});
  EXPECT_TRUE(fake.status("sub")->isDirectory);
}

TEST(Question, WaitsForAChoiceAndAnswersAtTheEndOfInput) {
  struct Case {
    const char* keys;
    const char* choices;
    char atEnd;
    char answer;
    std::size_t keysRead;
  } cases[] = {
      {"xzy", "YN", 'N', 'Y', 3},  // other keys are ignored, lower case counts as upper case
      {"n", "YN", 'N', 'N', 1},
      {"", "YN", 'N', 'N', 0},     // a closed input never agrees
      {"ab", "YNQ", 'Q', 'Q', 2},  // the navigator's question quits at the end of input
      {"Q", "YNQ", 'Q', 'Q', 1},
  };
  for (const Case& c : cases) {
    platform::ScriptedKeyboard keys(c.keys);
    EXPECT_EQ(platform::askChoice(keys, c.choices, c.atEnd, platform::Discard::Once), c.answer) << c.keys;
    EXPECT_EQ(keys.keysRead(), c.keysRead) << c.keys;
  }
  // Keys typed ahead are dropped before the question is asked.
  platform::ScriptedKeyboard typedAhead("y", true);
  EXPECT_EQ(platform::askChoice(typedAhead, "YN", 'N', platform::Discard::BeforeEachKey), 'N');
}

TEST(Clock, GmtTimeZoneAndDateText) {
  platform::useGmtTimeZone();
  std::tm fields = platform::calendarFields(851167270);  // 1996-12-21 11:21:10 UTC
  EXPECT_EQ(platform::dateText(fields), "Sat Dec 21 11:21:10 1996");
  std::tm early = platform::calendarFields(86400 * 4);
  EXPECT_EQ(platform::dateText(early), "Mon Jan  5 00:00:00 1970");
  platform::TimeOfDay now = platform::timeOfDay();
  EXPECT_GE(now.milliseconds, 0);
  EXPECT_LT(now.milliseconds, 1000);
}

TEST(Shell, RunsCommandAndReturnsStatus) {
  EXPECT_EQ(platform::runCommandLine("exit 3"), 3);
  EXPECT_EQ(platform::runCommandLine("true"), 0);
}

}  // namespace
