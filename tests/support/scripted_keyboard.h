#pragma once
// A keyboard for tests: the keys are given in advance.

#include <string>

#include "platform/keyboard.h"

namespace platform {

// After the last key, EndOfInput; with pending, the keys also count as pending input.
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
