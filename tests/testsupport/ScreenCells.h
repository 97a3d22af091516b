#pragma once
// The cells of a screen that tmux captured with its SGR sequences (capture-pane -e):
// each character with the colours and marks it was drawn in.

#include <string>
#include <vector>

namespace qw::test {

// One character of the captured screen with the colours it was drawn in: colour
// numbers (0-15, or 16-255 of the 256), -1 for the terminal's default.
struct ShownCell {
  char32_t ch = ' ';
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool reverse = false;
};

// The SGR state carried through the whole capture (tmux writes only what changes, also
// from one row to the next). A character that is not ASCII reads as U+FFFD.
class ScreenReader {
 public:
  std::vector<std::vector<ShownCell>> Read(const std::vector<std::string>& rows);
  // True when some SGR sequence set a colour.
  bool SawColour() const { return sawColour_; }

 private:
  void Apply(const std::string& params);
  ShownCell state_;
  bool sawColour_ = false;
};

}  // namespace qw::test
