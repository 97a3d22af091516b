#pragma once
// Key input as the monitor expects it: plain keys as their byte (Backspace 8, Enter 13,
// Esc 27, Tab 9, Ctrl+letter 1..26), extended keys as 0 followed by the PC scan code
// (Left 0x4B, Right 0x4D, Up 0x48, Down 0x50, Home 0x47, End 0x4F, F1..F5 0x3B..0x3F),
// a typed non-ASCII character as its CP850 byte where it has one.

#include <cstdint>

namespace qw {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // True when a key byte is waiting (does not wait).
  virtual bool KeyWaiting() = 0;
  // Waits up to `timeoutMs` for a key byte; -1 when none came (or no more will come).
  virtual int ReadKey(int timeoutMs) = 0;
  // True once the source can deliver no more keys (end of stdin in line mode).
  virtual bool Ended() const { return false; }
};

}  // namespace qw
