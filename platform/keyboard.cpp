#include "platform/keyboard.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace platform {

namespace {

termios savedTerminal;
volatile sig_atomic_t terminalRaw = 0;

void restoreTerminal() {
  if (terminalRaw) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    terminalRaw = 0;
  }
}

void restoreAndReraise(int signalNumber) {
  restoreTerminal();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// Raw mode for the duration of one keyboard operation.
class RawMode {
 public:
  RawMode() {
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
    static bool handlersInstalled = false;
    if (!handlersInstalled) {
      handlersInstalled = true;
      std::atexit(restoreTerminal);
      for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(s, restoreAndReraise);
    }
    termios raw = savedTerminal;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    terminalRaw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~RawMode() { restoreTerminal(); }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
};

int readByte() {
  unsigned char byte;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    return Keyboard::EndOfInput;
  }
}

class ConsoleKeyboard : public Keyboard {
 public:
  int readKey() override {
    // Whatever the program printed before it waits is on the screen (standard output and
    // error may be kept in buffers, see bufferStandardOutput).
    std::fflush(stderr);
    std::fflush(stdout);
    if (!terminal_) return readByte();
    RawMode raw;
    return readByte();
  }

  // Polled once per report item, so it stays one system call: a key counts once the
  // terminal has passed it on.
  bool keyPending() override {
    if (!terminal_) return false;
    pollfd request{STDIN_FILENO, POLLIN, 0};
    return poll(&request, 1, 0) > 0 && (request.revents & POLLIN);
  }

  void discardPending() override {
    if (terminal_) tcflush(STDIN_FILENO, TCIFLUSH);
  }

 private:
  // Asked once: the reports poll the keyboard for every item.
  const bool terminal_ = isatty(STDIN_FILENO) != 0;
};

}  // namespace

Keyboard& consoleKeyboard() {
  static ConsoleKeyboard keyboard;
  return keyboard;
}

}  // namespace platform
