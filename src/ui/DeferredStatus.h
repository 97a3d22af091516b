#pragma once
// DeferredStatus: a status display whose redraws wait for the screen's next refresh. The
// capture and the archive ask for a redraw whenever a counter of theirs changes (a spy
// opened or closed, a message filed), which on a busy channel is several times a frame;
// through this display the monitor draws the status area once at its refresh tick
// instead, and not at all in line mode, where no status area is shown. A message that
// waits for the space bar goes to the screen at once.

#include <atomic>
#include <string_view>

#include "ui/StatusDisplay.h"

namespace qw {

class DeferredStatus : public StatusDisplay {
 public:
  explicit DeferredStatus(StatusDisplay& screen) : screen_(screen) {}

  void DrawStatus() override { asked_.store(true, std::memory_order_relaxed); }
  void ShowPauseMessage(std::string_view message) override { screen_.ShowPauseMessage(message); }

  // Draws the status area when a redraw was asked for since the last one.
  void DrawIfAsked() {
    if (asked_.exchange(false, std::memory_order_relaxed)) screen_.DrawStatus();
  }

 private:
  StatusDisplay& screen_;
  std::atomic<bool> asked_{false};
};

}  // namespace qw
