#pragma once
// The replay file's switch, as status page 1 shows it and key P turns it.

#include <cstdint>

#include "support/ShortText.h"

namespace qw {

class ReplayControl {
 public:
  virtual ~ReplayControl() = default;
  // 0 off, 1 frames with PID F0, 2 all other frames.
  virtual std::uint8_t ReplayMode() const = 0;
  // Switches the replay; a non-empty name becomes the file name. Returns 0, or the exit
  // code the program must end with (4 when the file cannot be opened, the system's code
  // when closing it fails); the replay has then written its own console message.
  virtual int SetReplayMode(std::uint8_t mode, const ShortText& name) = 0;
};

}  // namespace qw
