#pragma once
// Where the navigator writes: the output routine (standard output, or the file of -o), the
// message routine for fatal messages, and the screen. A write that fails ends the run.

#include <cstdarg>
#include <string>

#include "platform/streams.h"

#define KAVN_PRINTF(format_index, first_argument) __attribute__((format(printf, format_index, first_argument)))

namespace kavn {

// Thrown after a fatal message; the run closes its tables and files and ends with the exit
// code reached so far.
struct NavigatorStop {};

class NavigatorOutput {
 public:
  explicit NavigatorOutput(int screenDescriptor = 1);

  // -o: every later write goes to the file; false (and the screen stays) if it cannot be made.
  bool openFile(const std::string& name);
  bool toFile() const { return file_.isOpen(); }

  // The output routine.
  void print(const char* format, ...) KAVN_PRINTF(2, 3);
  // Fatal messages: standard error, and the output file when there is one.
  void message(const char* format, ...) KAVN_PRINTF(2, 3);
  // The screen, whatever -o says.
  void screen(const char* format, ...) KAVN_PRINTF(2, 3);

  // Everything written so far reaches its file (before a key is read or a program started).
  void flush();
  // The last writes; their failure is a write failure like any other.
  void finish();

 private:
  void printTo(platform::OutputFile& stream, const char* format, va_list arguments);
  void check(platform::OutputFile& stream);
  [[noreturn]] void writeFailure();

  platform::OutputFile screen_;
  platform::OutputFile file_;
  bool failing_ = false;
};

}  // namespace kavn
