#pragma once
// Tones and the Scroll Lock light. The real speaker rings the terminal bell (and waits
// the tone's duration); tests give a recorder that does not sleep.

#include <cstdint>

namespace qw {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Sounds a tone; returns when it has ended.
  virtual void SoundTone(std::uint16_t frequencyHz, std::uint16_t durationMs) = 0;
  // A pause between tones.
  virtual void Pause(std::uint16_t durationMs) = 0;
  // Scroll Lock light: mode 0 off, 1 on, 2 invert; other values change nothing.
  virtual void SetScrollLock(std::uint8_t mode) = 0;
};

}  // namespace qw
