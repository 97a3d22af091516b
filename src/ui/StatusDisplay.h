#pragma once
// The status area as the layers above the console use it: drawing it again after a
// counter changed, and a message that holds the program until the space bar is pressed.
// Both may be called from either thread, with or without the monitor lock held.

#include <string_view>

namespace qw {

class StatusDisplay {
 public:
  virtual ~StatusDisplay() = default;
  // Draws the current status page.
  virtual void DrawStatus() = 0;
  // Shows the message in the status area and waits for the space bar (the monitor
  // lock is released while it waits). In line mode the message is written as a line
  // into the monitor window and nothing waits.
  virtual void ShowPauseMessage(std::string_view message) = 0;
};

}  // namespace qw
