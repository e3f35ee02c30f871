#pragma once
// The console keyboard. On a terminal: single keys without echo, in raw mode that is restored
// on every exit. Otherwise keys are the bytes of standard input, and nothing is pending.

namespace platform {

class Keyboard {
 public:
  static constexpr int EndOfInput = -1;
  virtual ~Keyboard() = default;
  // One key without echo, or EndOfInput when standard input is closed or exhausted.
  virtual int readKey() = 0;
  virtual bool keyPending() = 0;
  virtual void discardPending() = 0;
};

// The keyboard of this process's standard input.
Keyboard& consoleKeyboard();

}  // namespace platform
