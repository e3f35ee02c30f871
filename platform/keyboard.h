#pragma once
// The console keyboard. On a terminal: single keys without echo, in raw mode that is restored
// on every exit. Otherwise keys are the bytes of standard input, and nothing is pending.

#include <string>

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

// Keys given in advance, for tests; after the last one, EndOfInput.
class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(std::string keys, bool pending = false) : keys_(std::move(keys)), pending_(pending) {}
  int readKey() override {
    if (next_ >= keys_.size()) return EndOfInput;
    return static_cast<unsigned char>(keys_[next_++]);
  }
  bool keyPending() override { return pending_ && next_ < keys_.size(); }
  void discardPending() override {
    if (pending_) next_ = keys_.size();
  }
  std::size_t keysRead() const { return next_; }

 private:
  std::string keys_;
  bool pending_;
  std::size_t next_ = 0;
};

}  // namespace platform
