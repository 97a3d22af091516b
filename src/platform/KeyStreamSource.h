#pragma once
// Keys read from a file descriptor without curses: stdin when it is not a terminal
// (line mode: `printf 'A\x1b' | quelwick` gives the keys A and Esc, byte for byte), or
// a terminal stdin while stdout is not a terminal, whose key sequences are decoded.
//
// Nothing reads ahead on a thread: each call polls the descriptor and reads what is
// waiting (up to a block). At the end of the input no more keys come and Ended() is
// true; ReadKey then still waits its time (so that a loop around it does not spin) and
// returns -1 (at once when it was asked to wait without limit).
// One thread reads keys (the key loop); Ended() may be asked from any thread.

#include <termios.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "platform/KeyDecoder.h"
#include "platform/Keyboard.h"
#include "platform/Syscalls.h"

namespace qw {

class KeyStreamSource : public KeySource {
 public:
  enum class Mode {
    Bytes,     // every byte is a key byte, as given
    Terminal,  // a terminal: single keys without echo, escape sequences and UTF-8 decoded
  };

  // Reads from `fd` (not owned). In Terminal mode the terminal's settings are changed
  // for single keys and restored by the destructor.
  KeyStreamSource(int fd, Mode mode, Syscalls& sys = SystemCalls());
  ~KeyStreamSource() override;
  KeyStreamSource(const KeyStreamSource&) = delete;
  KeyStreamSource& operator=(const KeyStreamSource&) = delete;

  // Terminal mode when `fd` is a terminal, else Bytes.
  static Mode ModeFor(int fd);

  bool KeyWaiting() override;
  // A negative timeout waits until a key comes or the input ends.
  int ReadKey(int timeoutMs) override;
  bool Ended() const override;

 private:
  using Clock = std::chrono::steady_clock;

  // Waits up to `timeoutMs` (negative: no limit) for input and takes what came.
  void Pull(int timeoutMs);
  void Take(const unsigned char* bytes, std::size_t count);
  bool HaveKey() const { return head_ < keys_.size(); }
  void NoteDrained();

  int fd_;
  Mode mode_;
  Syscalls& sys_;
  KeyDecoder decoder_;
  std::string keys_;  // decoded key bytes; keys_[head_] is the next
  std::size_t head_ = 0;
  Clock::time_point lastInput_{};
  std::atomic<bool> inputEnded_{false};
  std::atomic<bool> drained_{false};
  bool restoreTerminal_ = false;
  termios savedTerminal_{};
};

}  // namespace qw
