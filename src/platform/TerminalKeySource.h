#pragma once
// Keys from the curses terminal (TerminalBackend): read with wget_wch, translated by
// TerminalKeys. Curses is not thread-safe: keys are read on the thread that renders
// (the main thread's key loop), never on another.

#include <atomic>
#include <cstddef>
#include <string>

#include "platform/Keyboard.h"

namespace qw {

class TerminalKeySource : public KeySource {
 public:
  // `resized` is set when the terminal changed its size (the backend redraws it all);
  // once `ended` is set curses is gone and no key comes any more.
  TerminalKeySource(bool& resized, const std::atomic<bool>& ended) : resized_(resized), ended_(ended) {}

  bool KeyWaiting() override;
  // A negative timeout waits until a key comes.
  int ReadKey(int timeoutMs) override;
  bool Ended() const override { return ended_; }

 private:
  // Reads one curses key, waiting up to `timeoutMs`; false when none came.
  bool Fetch(int timeoutMs);
  bool HaveKey() const { return head_ < keys_.size(); }

  bool& resized_;
  const std::atomic<bool>& ended_;
  std::string keys_;  // translated key bytes; keys_[head_] is the next
  std::size_t head_ = 0;
};

}  // namespace qw
