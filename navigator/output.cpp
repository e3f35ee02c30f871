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
    failing_ = true;
    message("\ndisk full or disk writing error - execution stopped\n");
  }
  throw NavigatorStop{};
}

void NavigatorOutput::print(const char* format, ...) {
  platform::OutputFile& stream = file_.isOpen() ? file_ : screen_;
  va_list arguments;
  va_start(arguments, format);
  stream.printList(format, arguments);
  va_end(arguments);
  check(stream);
}

void NavigatorOutput::screen(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  screen_.printList(format, arguments);
  va_end(arguments);
  check(screen_);
}

void NavigatorOutput::message(const char* format, ...) {
  screen_.flush();
  va_list arguments;
  va_start(arguments, format);
  va_list copy;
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
  written = screen_.flush() && written;
  if (!written) writeFailure();
}

}  // namespace kavn
