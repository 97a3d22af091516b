#pragma once
// The replay file's switch, as status page 1 shows it and key P turns it.

#include <cstdint>

#include "support/ShortText.h"

namespace qw {

// Which frames the replay file records; key P steps through them in this order.
enum ReplayMode : std::uint8_t {
  kReplayOff = 0,
  kReplayText = 1,       // frames with PID F0
  kReplayOtherPids = 2,  // every frame with another PID, or with none
};

// The mode key P switches to next.
inline std::uint8_t ReplayModeAfter(std::uint8_t mode) {
  return mode == kReplayOff ? kReplayText : mode == kReplayText ? kReplayOtherPids : kReplayOff;
}

class ReplayControl {
 public:
  virtual ~ReplayControl() = default;
  // One of the ReplayMode values.
  virtual std::uint8_t ReplayMode() const = 0;
  // Switches the replay; a non-empty name becomes the file name. Returns 0, or the exit
  // code the program must end with (4 when the file cannot be opened, the system's code
  // when closing it fails); the replay has then written its own console message.
  virtual int SetReplayMode(std::uint8_t mode, const ShortText& name) = 0;
};

}  // namespace qw
