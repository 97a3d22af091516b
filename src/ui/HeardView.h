#pragma once
// What the key commands need from the heard-list window (which lives above the
// console). Every call is made with the monitor lock held.

namespace qw {

class HeardView {
 public:
  virtual ~HeardView() = default;
  virtual bool HeardWindowOpen() const = 0;
  // Key L: the window takes the place of the monitor window, or gives it back.
  virtual void ToggleHeardWindow() = 0;
  virtual void CloseHeardWindow() = 0;
  // Key O: last heard first, or most frames first.
  virtual void SwitchHeardOrder() = 0;
  // The arrow keys: one row up or down; Home and End: to the first or last row.
  enum class Scroll { Up, Down, Top, Bottom };
  virtual void ScrollHeard(Scroll scroll) = 0;
};

}  // namespace qw
