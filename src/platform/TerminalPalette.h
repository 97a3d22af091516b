#pragma once
// The PC colours on a terminal of 256 colours. Each of the 16 PC colours is shown as
// the xterm-256 colour nearest its VGA colour, taken from the fixed part of the palette
// (indices 16-255: the 6x6x6 cube and the grey ramp), so that the user's own 16-colour
// palette is neither used nor redefined. A pair of colours whose WCAG contrast is below
// a minimum can be made readable: its foreground or its background is lightened or
// darkened (whichever needs the smaller step) until the pair reads.

#include <array>
#include <cstdint>

namespace qw {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The VGA text-mode palette, by PC colour number.
inline constexpr std::array<Rgb, 16> kVgaColours = {{{0, 0, 0},
                                                     {0, 0, 170},
                                                     {0, 170, 0},
                                                     {0, 170, 170},
                                                     {170, 0, 0},
                                                     {170, 0, 170},
                                                     {170, 85, 0},
                                                     {170, 170, 170},
                                                     {85, 85, 85},
                                                     {85, 85, 255},
                                                     {85, 255, 85},
                                                     {85, 255, 255},
                                                     {255, 85, 85},
                                                     {255, 85, 255},
                                                     {255, 255, 85},
                                                     {255, 255, 255}}};

// The colour of xterm-256 index 16..255.
Rgb XtermColour(int index);
// The index 16..255 nearest a colour.
int NearestXtermColour(Rgb colour);
// The WCAG 2 contrast ratio of two colours, 1 to 21.
double ContrastRatio(Rgb a, Rgb b);

// Two xterm-256 indices.
struct ColourPair {
  int foreground = 0;
  int background = 0;
  bool operator==(const ColourPair&) const = default;
};

// The PC colours `foreground` (0-15) on `background` (0-7) as the nearest indices.
ColourPair NearestColourPair(int foreground, int background);
// The same, lightened or darkened until its contrast is at least `minimum` (as near the
// original as the palette allows; a pair that reads already is unchanged).
ColourPair ReadableColourPair(int foreground, int background, double minimum);

}  // namespace qw
