#pragma once
// Console routines, the log file, source messages and the checked writes to report files.

#include <cstdarg>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "analyser/core/source_file_record.h"
#include "platform/keyboard.h"
#include "platform/streams.h"

#define KAV_PRINTF(format_index, first_argument) __attribute__((format(printf, format_index, first_argument)))

namespace kav {

class Console {
 public:
  Console(platform::Keyboard& keyboard, const SourcePosition& position);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Standard output (unless the log takes the screen output alone) and the log.
  void ScreenPrint(const char* format, ...) KAV_PRINTF(2, 3);
  // Standard error always, and the log.
  void ProgressPrint(const char* format, ...) KAV_PRINTF(2, 3);

  // "%s%s(%u): %s: " with the current file and line, the message, and a line end if missing.
  void WarningMessage(const char* format, ...) KAV_PRINTF(2, 3);
  void ErrorMessage(const char* format, ...) KAV_PRINTF(2, 3);
  // "error option ", the message, and a line end if missing.
  void OptionError(const char* format, ...) KAV_PRINTF(2, 3);

  // Checked writes to a report file; a write error ends the run with the disk-full stop.
  int ReportPrint(platform::OutputFile* file, const char* format, ...) KAV_PRINTF(3, 4);
  int ReportPrintList(platform::OutputFile* file, const char* format, va_list arguments);
  void ReportText(platform::OutputFile* file, std::string_view text);
  // Text that holds no line end.
  void ReportTextWithoutLineEnds(platform::OutputFile* file, std::string_view text);
  // A line end, then text that holds none.
  void ReportLineStart(platform::OutputFile* file, std::string_view text);
  // What a stream of the file's mode kept in memory, copied into the file as it stands.
  void ReportKept(platform::OutputFile* file, const platform::OutputFile& kept);
  std::size_t ReportWrite(const void* buffer, std::size_t elementSize, std::size_t count, platform::OutputFile* file);

  [[noreturn]] void DiskFullStop();
  [[noreturn]] void OutOfMemoryStop();
  // Whether the disk-full message was already printed (the closing steps print it at most once).
  bool diskFullReported() const { return diskFullReported_; }
  // A report file that writes in the background: before anything is printed, its writes so
  // far are awaited, and one that failed is the disk-full stop, as it is at the write itself.
  void watchReportFile(platform::OutputFile& file) { watched_.push_back(&file); }
  // Closes a report file whose writing is done; its last writes failing is the disk-full stop.
  void CloseReportFile(platform::OutputFile& file);
  // Closes a file in the closing steps, where the run stops anyway; a failure of its last
  // writes is reported as disk full once, and gives false.
  bool closeChecked(platform::OutputFile& file);

  bool OpenLog(bool append, bool screenToo);
  bool logOpen() const { return log_.isOpen(); }
  bool closeLog();

  // What a console that keeps its output would have printed, in order: a scan on another
  // thread keeps its lines, and the run's console prints them when that file's turn comes.
  struct KeptText {
    bool progress;  // ProgressPrint, else ScreenPrint
    std::string text;
  };
  // Keeps what is printed, up to a number of bytes: beyond it KeptTooMuch is thrown, and the
  // caller does the work again where it may print as it goes (a binary file may give a
  // warning for every byte).
  struct KeptTooMuch {};
  void keepOutputIn(std::vector<KeptText>* kept, std::size_t limit) {
    kept_ = kept;
    keptRoom_ = limit;
  }
  // Prints the kept texts from one number up to another.
  void printKept(const std::vector<KeptText>& kept, std::size_t from, std::size_t to);
  // Prints what a console of work on another thread kept, and makes the work's failure this
  // console's: its disk-full stop counts as reported here.
  void takeOver(const Console& other, const std::vector<KeptText>& kept, std::exception_ptr failure);
  // Runs before anything is printed: scans in progress on other threads print what comes
  // before the new text (and keep it from running again for what they print).
  void setBeforePrint(std::function<void()> beforePrint) { beforePrint_ = std::move(beforePrint); }

  // The help pager: "<press any key>" on standard error, one key, the prompt erased.
  void WaitForKey();
  platform::Keyboard& keyboard() { return keyboard_; }

 private:
  void print(bool toScreen, std::FILE* screen, const char* format, va_list arguments);
  void keep(bool progress, const char* format, va_list arguments);
  void sourceMessage(const char* kind, const char* format, va_list arguments);
  void checkLog();
  void awaitReportFiles();
  // Whether standard output and standard error are flushed for each other; asked once, at the
  // first line printed (the consoles of scans on workers print none).
  bool keepsStreamsInOrder();

  platform::Keyboard& keyboard_;
  const SourcePosition& position_;
  platform::OutputFile log_;
  bool logScreenToo_ = false;
  bool diskFullGuard_ = false;
  bool diskFullReported_ = false;
  std::vector<KeptText>* kept_ = nullptr;
  std::size_t keptRoom_ = 0;
  std::function<void()> beforePrint_;
  std::vector<platform::OutputFile*> watched_;
  int streamsInOrder_ = -1;  // not asked yet
};

// The console of work on a thread beside the run's: it keeps what the work prints, and once
// the work is done the run's console prints that and takes over what the work threw.
class KeptConsole {
 public:
  explicit KeptConsole(Console& run) : run_(run), console_(run.keyboard(), nowhere_) {
    console_.keepOutputIn(&kept_, kRoom);
  }
  Console& console() { return console_; }
  // Runs the work, keeping what it throws.
  template <typename Work>
  void run(Work work) noexcept {
    try {
      work();
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  bool failed() const { return failure_ != nullptr; }
  // On the run's thread, once the work is done.
  void handOver() { run_.takeOver(console_, kept_, failure_); }

 private:
  static constexpr std::size_t kRoom = 1 << 16;  // a few messages
  Console& run_;
  SourcePosition nowhere_;
  std::vector<Console::KeptText> kept_;
  Console console_;
  std::exception_ptr failure_;
};

}  // namespace kav
