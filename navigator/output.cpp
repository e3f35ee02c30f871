/*
 * Sends formatted text to the screen or the chosen file and stops the run when a write fails.
 * Printing and flushing check their streams, and a failure goes to writeFailure, which reports it
 * through message and throws NavigatorStop.
 */
#include "navigator/output.h"

#include <cstdarg>
#include <cstdio>

namespace kavn {

namespace {

constexpr std::size_t kBuffer = 8192;

}  // namespace

NavigatorOutput::NavigatorOutput(int screenDescriptor) {
  screen_.attach(screenDescriptor, platform::StreamMode::Bytes, kBuffer);
}

bool NavigatorOutput::openFile(const std::string& name) {
  return file_.open(name, platform::StreamMode::Text, false, kBuffer);
}

void NavigatorOutput::check(platform::OutputFile& stream) {
  if (stream.failed()) writeFailure();
}

void NavigatorOutput::writeFailure() {
  // The message itself may fail to be written; it is tried once.
  if (!failing_) {
    // Set before the call, because message comes back here when the file has failed; the flag ends
    // that circle.
    failing_ = true;
    message("\ndisk full or disk writing error - execution stopped\n");
  }
  throw NavigatorStop{};
}

void NavigatorOutput::printTo(platform::OutputFile& stream, const char* format, va_list arguments) {
  stream.printList(format, arguments);
  check(stream);
}

void NavigatorOutput::print(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  printTo(file_.isOpen() ? file_ : screen_, format, arguments);
  va_end(arguments);
}

void NavigatorOutput::screen(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  printTo(screen_, format, arguments);
  va_end(arguments);
}

void NavigatorOutput::message(const char* format, ...) {
  // Earlier screen output goes out first, so the message appears after it.
  screen_.flush();
  va_list arguments;
  va_start(arguments, format);
  va_list copy;
  // A va_list can be walked only once, and the file needs the arguments again.
  va_copy(copy, arguments);
  std::vfprintf(stderr, format, copy);
  va_end(copy);
  std::fflush(stderr);
  if (file_.isOpen()) {
    file_.printList(format, arguments);
    file_.flush();
  }
  va_end(arguments);
  if (!failing_ && file_.failed()) writeFailure();
}

void NavigatorOutput::flush() {
  screen_.flush();
  file_.flush();
  check(screen_);
  check(file_);
}

void NavigatorOutput::finish() {
  bool written = file_.close();
  // flush stands left of && so that it runs even when closing the file failed.
  written = screen_.flush() && written;
  if (!written) writeFailure();
}

}  // namespace kavn
