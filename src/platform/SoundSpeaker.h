#pragma once
// The speaker of the real program: a tone is the terminal bell (a real tone of the
// asked pitch on a Linux virtual console), and the call returns when the tone's time
// has passed, or at once for a speaker that does not keep time (line mode, where nobody
// listens for the rhythm and a wait would only hold up the frames and the end). The Scroll Lock light is the keyboard
// LED of a Linux virtual console; elsewhere it is only remembered.
//
// Tones come from either thread (search hits on the reader thread, the tunes on the
// main thread); callers hold no lock while a tone sounds.

#include <cstdint>
#include <mutex>

#include "platform/Speaker.h"

namespace qw {

// Rings the terminal bell; callable from any thread.
class Bell {
 public:
  virtual ~Bell() = default;
  virtual void Ring() = 0;
};

// A bell that writes BEL to a descriptor (a terminal that curses does not drive).
class FdBell : public Bell {
 public:
  explicit FdBell(int fd) : fd_(fd) {}
  void Ring() override;

 private:
  int fd_;
};

class SoundSpeaker : public Speaker {
 public:
  enum class Timing { Kept, None };

  // `bell` may be null (no bell); `consoleFd` is a virtual console (VirtualConsoleFd)
  // or -1. Neither is owned. With Timing::None tones and pauses take no time.
  SoundSpeaker(Bell* bell, int consoleFd, Timing timing = Timing::Kept);
  // Gives the Scroll Lock LED back to the keyboard if it was set.
  ~SoundSpeaker() override;
  SoundSpeaker(const SoundSpeaker&) = delete;
  SoundSpeaker& operator=(const SoundSpeaker&) = delete;

  void SoundTone(std::uint16_t frequencyHz, std::uint16_t durationMs) override;
  void Pause(std::uint16_t durationMs) override;
  void SetScrollLock(std::uint8_t mode) override;

  // `fd` when it is a Linux virtual console whose LEDs can be read, else -1.
  static int VirtualConsoleFd(int fd);
  bool ScrollLockOn() const;

 private:
  Bell* bell_;
  int console_;
  Timing timing_;
  mutable std::mutex mutex_;  // the light's state
  bool light_ = false;
  bool ledTouched_ = false;
};

}  // namespace qw
