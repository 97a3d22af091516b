#pragma once
// HeardWindow: the heard list and the channel load on screen, in place of the monitor
// window while it is open (key L). It draws into a grid of its own that the console grid
// shows over its monitor rows; frames go on arriving in the monitor window underneath,
// which shows again as it is when the window closes. One station a row, sorted by last
// heard or by most frames (key O), scrolled with the arrow keys; below the list the
// frames, bytes and channel share of the last 60 minutes as a one-row bar chart.
//
// Every call is made with the monitor lock held.

#include <chrono>
#include <cstdint>
#include <string>

#include "heard/ChannelLoad.h"
#include "heard/HeardList.h"
#include "platform/Vio.h"
#include "settings/Settings.h"
#include "ui/ConsoleOutput.h"
#include "ui/HeardView.h"

namespace qw {

class HeardWindow : public HeardView {
 public:
  HeardWindow(const HeardList& list, const ChannelLoad& load, ConsoleOutput& out, const Settings& settings);
  ~HeardWindow() override;

  bool HeardWindowOpen() const override { return open_; }
  void ToggleHeardWindow() override;
  void CloseHeardWindow() override;
  void SwitchHeardOrder() override;
  void ScrollHeard(Scroll scroll) override;

  // Draws again when the list changed, at most once a second (the main thread calls it
  // before each render), or at once when the screen took a new size.
  void Refresh();
  HeardOrder Order() const { return order_; }
  // The window's own grid (tests read it).
  const Vio& Grid() const { return grid_; }

 private:
  void Draw();
  std::string Title(int stations, int listRows, int width) const;
  void DrawLoad(int row);

  const HeardList& list_;
  const ChannelLoad& load_;
  ConsoleOutput& out_;
  const Settings& settings_;
  Vio grid_;
  bool open_ = false;
  HeardOrder order_ = HeardOrder::LastHeard;
  int first_ = 0;  // the first station shown (0-based)
  std::uint64_t drawnGeneration_ = 0;
  std::chrono::steady_clock::time_point drawnAt_{};
};

}  // namespace qw
