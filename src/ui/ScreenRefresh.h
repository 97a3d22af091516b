#pragma once
// Brings the terminal up to date with the grid. The key loop draws between keys; a
// message that waits for the space bar inside a key command holds the key loop, so
// the screen asks for the drawing itself while it waits (on the key thread only, where
// the terminal may be drawn).

namespace qw {

class ScreenRefresh {
 public:
  virtual ~ScreenRefresh() = default;
  // Called without the monitor lock held; takes it itself.
  virtual void RefreshScreen() = 0;
};

}  // namespace qw
