// Console messages, checked report writes and the boxes of the output file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "analyser/core/boxes.h"
#include "analyser/core/fatal_stop.h"
#include "tests/support/rigs.h"

namespace kav {
namespace {

using testing::CoreRig;

// The prefix comes from the run's position: the path, the line in parentheses, then the kind of
// message. WarningMessage ends the line itself, while the format given to ErrorMessage brings its
// own newline.
TEST(Console, SourceMessagesCarryFileAndLine) {
  CoreRig test;
  SourceFileRecord& file = test.run.sources.FindOrAddSourceFile("main.lsp");
  test.run.position.file = &file;
  test.run.position.line = 42;
  ::testing::internal::CaptureStdout();
  test.run.console.WarningMessage("unexpected EOF - unbalanced parentheses");
  test.run.console.ErrorMessage("%s - file scan stopped\n", "unexpected end of file");
  test.run.position = SourcePosition{};
  test.run.console.WarningMessage("x %d", 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "C:/WORK/MAIN.LSP(42): warning: unexpected EOF - unbalanced parentheses\n"
            "C:/WORK/MAIN.LSP(42): error: unexpected end of file - file scan stopped\n"
            "(0): warning: x 1\n");
}

TEST(Console, LongMessagesAreCutAtTheBuffer) {
  CoreRig test;
  ::testing::internal::CaptureStdout();
  test.run.console.OptionError("%s", std::string(5000, 'x').c_str());
  std::string out = ::testing::internal::GetCapturedStdout();
  // 999 of the 5000 characters survive. The cut does not count the words "error option " or the
  // newline, so even a cut message ends its line.
  EXPECT_EQ(out, "error option " + std::string(999, 'x') + "\n");
}

// A console that keeps its output keeps each text with its stream, prints nothing itself, and
// stops keeping beyond its room; printed later, the texts come out as they would have.
TEST(Console, KeptTextsComeOutInTheirOrderAndTheirRoomIsKept) {
  CoreRig test;
  SourceFileRecord& file = test.run.sources.FindOrAddSourceFile("main.lsp");
  SourcePosition position{&file, "C:/WORK/MAIN.LSP", 7};
  Console keeping(test.run.keyboard, position);
  std::vector<Console::KeptText> kept;
  keeping.keepOutputIn(&kept, 400);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  keeping.ProgressPrint("processing %s\n", "x");
  keeping.WarningMessage("w%d", 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The two texts above take 13 and 33 characters, so 400 more cannot fit in a room of 400. The
  // text that does not fit is not added: the printing below brings out only the first two.
  EXPECT_THROW(keeping.ScreenPrint("%s", std::string(400, 'x').c_str()), Console::KeptTooMuch);

  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  test.run.console.printKept(kept, 0, kept.size());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "C:/WORK/MAIN.LSP(7): warning: w1\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "processing x\n");
}

TEST(Console, WriteErrorOnAReportFileIsTheDiskFullStop) {
  CoreRig test;
  platform::OutputFile full;
  // /dev/full opens normally and fails on writing. With a buffer of 8, "short" stays in the buffer
  // and its 5 characters are returned, while the longer text forces a write and meets the failure.
  ASSERT_TRUE(full.open("/dev/full", platform::StreamMode::Text, false, 8));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(test.run.console.ReportPrint(&full, "%s", "short"), 5);
  EXPECT_THROW(test.run.console.ReportPrint(&full, "%s", "longer than the buffer"), FatalStop);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\ndisk full or disk writing error - execution stopped\n");
  EXPECT_TRUE(test.run.console.diskFullReported());
  EXPECT_EQ(test.run.console.ReportPrint(nullptr, "x"), 0);
}

TEST(Console, BackgroundWriteErrorIsTheDiskFullStopBeforeTheNextConsoleLine) {
  // The failed write may be met by the writing thread after the report print returns: the
  // next console line waits for it, and the stop comes first.
  CoreRig test;
  platform::OutputFile full;
  ASSERT_TRUE(full.open("/dev/full", platform::StreamMode::Text, false, 8));
  full.writeInBackground();
  test.run.console.watchReportFile(full);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Both prints stand in one statement because the failure may surface in either, depending on
  // when the writing thread meets it.
  EXPECT_THROW(
      {
        test.run.console.ReportPrint(&full, "%s", "longer than the buffer");
        test.run.console.ScreenPrint("a line after it\n");
      },
      FatalStop);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "\ndisk full or disk writing error - execution stopped\n");
  // The failure stays with the file after the stop, so the checked close still reports it.
  EXPECT_FALSE(test.run.console.closeChecked(full));
}

class BoxLines : public ::testing::Test {
 protected:
  std::string render(const std::function<void(Boxes&, platform::OutputFile*)>& write) {
    char pattern[] = "/tmp/kav-box-XXXXXX";
    int fd = mkstemp(pattern);
    platform::OutputFile out;
    out.attach(fd, platform::StreamMode::Bytes);
    write(test.run.boxes, &out);
    // Closing has to bring the buffered text to the file yet leave the attached descriptor open,
    // since the rest of the function reads through it.
    out.close();
    std::string text;
    char buffer[4096];
    // Writing moved the shared file offset to the end; without the rewind the loop would read
    // nothing.
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    unlink(pattern);
    return text;
  }
  CoreRig test;
};

TEST_F(BoxLines, CentredTextStartsAtItsPosition) {
  test.run.options.boxCharacters = kAsciiSet;
  // The box is 80 columns wide, 78 inside. The 16 characters of the heading leave 62, split 31 and
  // 31, so the text starts at column 32 with the left border as column 0.
  std::string heading = render([](Boxes& b, platform::OutputFile* f) { b.BoxedHeading(f, "FILE INFORMATION", kCentred, 1, 2); });
  std::string border(78, '-');
  std::string title = "|" + std::string(31, ' ') + "FILE INFORMATION" + std::string(31, ' ') + "|";
  EXPECT_EQ(heading, "\n+" + border + "+\n" + title + "\n+" + border + "+\n\n");
  EXPECT_EQ(title.find("FILE"), 32u);
}

TEST_F(BoxLines, ColumnsAndCutting) {
  test.run.options.boxCharacters = kAsciiSet;
  // Position 0 puts the text at column 2, after the border and one blank.
  std::string atTwo = render([](Boxes& b, platform::OutputFile* f) { b.BoxedLine(f, "ab", 0, false); });
  EXPECT_EQ(atTwo, "| ab" + std::string(75, ' ') + "|");
  // Position 70 leaves columns 70 to 78, nine characters, before the right border; the other 91
  // are dropped.
  std::string cut = render([](Boxes& b, platform::OutputFile* f) { b.BoxedLine(f, std::string(100, 'x'), 70, true); });
  EXPECT_EQ(cut, "|" + std::string(69, ' ') + std::string(9, 'x') + "|\n");
  // A centred text wider than the 78 columns starts right after the border and is cut, with no
  // padding.
  std::string wide = render([](Boxes& b, platform::OutputFile* f) { b.BoxedLine(f, std::string(90, 'y'), kCentred, false); });
  EXPECT_EQ(wide, "|" + std::string(78, 'y') + "|");
}

TEST_F(BoxLines, DefaultCharactersAreDoubleLines) {
  std::string border = render([](Boxes& b, platform::OutputFile* f) { b.BorderLine(f, Border::Bottom, 0, 1); });
  EXPECT_EQ(border, "\xC8" + std::string(78, '\xCD') + "\xBC\n");
}

}  // namespace
}  // namespace kav
