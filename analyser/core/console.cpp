/*
 * Sends text to the screen streams and the log, or keeps it in memory for a later turn, and writes
 * report files with a check after the write. ScreenPrint and ProgressPrint first run the hook from
 * setBeforePrint, then await the watched report files, and only then print or keep the text.
 * Warnings and errors are built on ScreenPrint and follow the same path. A failed write leads to
 * DiskFullStop, which prints through that path as well and throws FatalStop, while closeChecked
 * reports the failure and returns.
 */
#include "analyser/core/console.h"

#include <cstdio>
#include <cstring>

#include "analyser/core/fatal_stop.h"
#include "analyser/core/run_options.h"
#include "platform/descriptors.h"

namespace kav {

namespace {

// A formatted message text holds at most 999 characters; longer ones are cut.
constexpr std::size_t kMessageBuffer = 1000;
constexpr const char* kDiskFullMessage = "\ndisk full or disk writing error - execution stopped\n";

}  // namespace

Console::Console(platform::Keyboard& keyboard, const SourcePosition& position)
    : keyboard_(keyboard), position_(position) {}

// toScreen holds back the screen stream alone; an open log receives the text either way.
void Console::print(bool toScreen, std::FILE* screen, const char* format, va_list arguments) {
  if (toScreen) {
    va_list copy;
    // vfprintf uses up the list it is given, and the log still needs the arguments afterwards, so
    // the screen works on a copy.
    va_copy(copy, arguments);
    // Both streams may keep lines in buffers: what the other one holds comes before this.
    if (keepsStreamsInOrder()) std::fflush(screen == stdout ? stderr : stdout);
    std::vfprintf(screen, format, copy);
    va_end(copy);
  }
  if (log_.isOpen()) {
    log_.printList(format, arguments);
    checkLog();
  }
}

bool Console::keepsStreamsInOrder() {
  if (streamsInOrder_ < 0) streamsInOrder_ = platform::standardStreamsShowOrder() ? 1 : 0;
  return streamsInOrder_ == 1;
}

void Console::checkLog() {
  // The log is flushed at once, so a full disk shows at the write that hit it.
  if (!log_.flush()) DiskFullStop();
}

void Console::keep(bool progress, const char* format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  // This pass has no buffer and only measures. An empty text, or a negative length from a
  // formatting error, keeps nothing and uses no room.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return;
  // The room counts what each kept text costs besides its bytes.
  const std::size_t cost = static_cast<std::size_t>(length) + sizeof(KeptText);
  // Checked before anything is stored, so a text is kept whole or not at all. Supposing a KeptText
  // takes 40 bytes and 100 are left, a text of 60 characters fits and one of 61 throws.
  if (cost > keptRoom_) throw KeptTooMuch{};
  keptRoom_ -= cost;
  std::string text(static_cast<std::size_t>(length), '\0');
  // The extra byte is for the closing null, which lands on the string's own terminator.
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  kept_->push_back(KeptText{progress, std::move(text)});
}

void Console::takeOver(const Console& other, const std::vector<KeptText>& kept, std::exception_ptr failure) {
  // The kept text goes out before the failure is thrown again, so the messages that led up to it
  // are not lost. The disk-full flag is copied in between, which stops closeChecked from printing
  // that message a second time.
  printKept(kept, 0, kept.size());
  if (other.diskFullReported_) diskFullReported_ = true;
  if (failure) std::rethrow_exception(failure);
}

void Console::printKept(const std::vector<KeptText>& kept, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    // Kept text is already formatted, so it passes through "%s"; a percent sign in it would
    // otherwise be read as a format.
    if (kept[i].progress)
      ProgressPrint("%s", kept[i].text.c_str());
    else
      ScreenPrint("%s", kept[i].text.c_str());
  }
}

void Console::awaitReportFiles() {
  // DiskFullStop prints its message through ProgressPrint, which comes back here. Without this
  // test a failed file would call DiskFullStop again from inside itself.
  if (diskFullGuard_) return;
  for (platform::OutputFile* file : watched_)
    if (file->isOpen() && !file->awaitWrites()) DiskFullStop();
}

void Console::ScreenPrint(const char* format, ...) {
  if (beforePrint_) beforePrint_();
  awaitReportFiles();
  va_list arguments;
  va_start(arguments, format);
  if (kept_ != nullptr)
    keep(false, format, arguments);
  else
    print(!log_.isOpen() || logScreenToo_, stdout, format, arguments);
  va_end(arguments);
}

void Console::ProgressPrint(const char* format, ...) {
  if (beforePrint_) beforePrint_();
  awaitReportFiles();
  va_list arguments;
  va_start(arguments, format);
  if (kept_ != nullptr) {
    keep(true, format, arguments);
  } else {
    print(true, stderr, format, arguments);
  }
  va_end(arguments);
}

void Console::sourceMessage(const char* kind, const char* format, va_list arguments) {
  char message[kMessageBuffer];
  std::vsnprintf(message, sizeof message, format, arguments);
  const char* directory = position_.file ? position_.file->directory.c_str() : "";
  const char* name = position_.file ? position_.file->name.c_str() : "";
  // Gives for example "C:/WORK/SRC/MAIN.LSP(12): warning: ". With no current file both name parts
  // are empty and the prefix starts at the bracket.
  ScreenPrint("%s%s(%u): %s: ", directory, name, static_cast<unsigned>(position_.line), kind);
  ScreenPrint("%s", message);
  std::size_t length = std::strlen(message);
  // The line end is tested on the cut text, so a message that lost its own at 999 characters still
  // ends its line.
  if (length == 0 || message[length - 1] != '\n') ScreenPrint("\n");
}

void Console::WarningMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  sourceMessage("warning", format, arguments);
  va_end(arguments);
}

void Console::ErrorMessage(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  sourceMessage("error", format, arguments);
  va_end(arguments);
}

void Console::OptionError(const char* format, ...) {
  char message[kMessageBuffer];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  std::size_t length = std::strlen(message);
  ScreenPrint("error option %s%s", message, (length == 0 || message[length - 1] != '\n') ? "\n" : "");
}

int Console::ReportPrint(platform::OutputFile* file, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int written = ReportPrintList(file, format, arguments);
  va_end(arguments);
  return written;
}

int Console::ReportPrintList(platform::OutputFile* file, const char* format, va_list arguments) {
  // A null or closed file counts as nothing written, not as a write error.
  if (file == nullptr || format == nullptr || !file->isOpen()) return 0;
  int written = file->printList(format, arguments);
  if (file->failed()) DiskFullStop();
  return written;
}

void Console::ReportText(platform::OutputFile* file, std::string_view text) {
  if (file == nullptr || !file->isOpen()) return;
  file->write(text);
  if (file->failed()) DiskFullStop();
}

void Console::ReportTextWithoutLineEnds(platform::OutputFile* file, std::string_view text) {
  if (file == nullptr || !file->isOpen()) return;
  file->writeWithoutLineEnds(text);
  if (file->failed()) DiskFullStop();
}

void Console::ReportLineStart(platform::OutputFile* file, std::string_view text) {
  if (file == nullptr || !file->isOpen()) return;
  file->writeLineEnd();
  file->writeWithoutLineEnds(text);
  if (file->failed()) DiskFullStop();
}

void Console::ReportKept(platform::OutputFile* file, const platform::OutputFile& kept) {
  if (file == nullptr || !file->isOpen()) return;
  file->appendKept(kept);
  if (file->failed()) DiskFullStop();
}

std::size_t Console::ReportWrite(const void* buffer, std::size_t elementSize, std::size_t count,
                                 platform::OutputFile* file) {
  if (buffer == nullptr || file == nullptr || !file->isOpen()) return 0;
  file->write(std::string_view(static_cast<const char*>(buffer), elementSize * count));
  if (file->failed()) DiskFullStop();
  // Counts elements, not bytes. A failed write never gets here, since DiskFullStop throws.
  return count;
}

void Console::DiskFullStop() {
  // Printing the message can itself fail, for instance when the log is on the full disk. That
  // nested call finds the guard set, skips the message and throws at once.
  if (!diskFullGuard_) {
    diskFullGuard_ = true;
    diskFullReported_ = true;
    struct ClearGuard {
      bool& guard;
      // Clears the guard on both ways out of the block, the normal end and a throw from
      // ProgressPrint.
      ~ClearGuard() { guard = false; }
    } clear{diskFullGuard_};
    ProgressPrint("%s", kDiskFullMessage);
  }
  throw FatalStop{};
}

void Console::OutOfMemoryStop() {
  ProgressPrint("\n\nfatal error: out of memory\n");
  throw FatalStop{};
}

void Console::CloseReportFile(platform::OutputFile& file) {
  if (file.isOpen() && !file.close()) DiskFullStop();
}

bool Console::closeChecked(platform::OutputFile& file) {
  if (!file.isOpen()) return true;
  if (file.close()) return true;
  // Writes to standard error directly, because ProgressPrint could throw FatalStop again in the
  // middle of the closing steps.
  if (!diskFullReported_) {
    diskFullReported_ = true;
    // The log may be the file that failed; the message then reaches standard error only.
    std::fflush(stdout);
    std::fputs(kDiskFullMessage, stderr);
    if (&file != &log_ && log_.isOpen()) {
      log_.print("%s", kDiskFullMessage);
      log_.flush();
    }
  }
  return false;
}

bool Console::OpenLog(bool append, bool screenToo) {
  // A second call succeeds but leaves the first call's append and screenToo settings in force.
  if (log_.isOpen()) return true;
  if (!log_.open(kLogFileName, platform::StreamMode::Text, append)) {
    OptionError("'-L': cannot open logging file, write to screen");
    return false;
  }
  logScreenToo_ = screenToo;
  // The log is open by now, so this line goes into it as well as to standard error.
  ProgressPrint("%s screen output to file '%s'\n", append ? "appending" : "writing", kLogFileName);
  return true;
}

bool Console::closeLog() { return closeChecked(log_); }

void Console::WaitForKey() {
  // Drops keys typed earlier, so that the prompt waits for a new one.
  keyboard_.discardPending();
  std::fflush(stdout);
  std::fputs("<press any key>", stderr);
  std::fflush(stderr);
  int key = keyboard_.readKey();
  // After 0 or 224 a second code is read and dropped, so it is not left pending as a key of its
  // own.
  if (key == 0 || key == 224) keyboard_.readKey();
  // The prompt is 15 characters long: step back over it, blank it out, step back again. A change
  // to its text must change these counts too.
  std::fputs("\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b               \b\b\b\b\b\b\b\b\b\b\b\b\b\b\b", stderr);
  std::fflush(stderr);
}

}  // namespace kav
