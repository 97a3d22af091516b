#pragma once
// The colours a terminal shows. On 8 and 16 colours the terminal's own palette decides
// what colour numbers 0-15 (ANSI order) look like; where the user has not set them, that
// is xterm's palette or the Linux console's (below), and a pair that reads below a
// minimum there takes the other intensity of its foreground, or else black or white.
//
// The PC colours on a terminal of 256 colours. Each of the 16 PC colours is shown as
// the xterm-256 colour nearest its VGA colour, taken from the fixed part of the palette
// (indices 16-255: the 6x6x6 cube and the grey ramp), so that the user's own 16-colour
// palette is neither used nor redefined. A pair of colours whose WCAG contrast is below
// a minimum can be made readable: its foreground or its background is lightened or
// darkened (whichever needs the smaller step) until the pair reads.

#include <array>
#include <cstdint>
#include <string_view>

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

// The palettes of terminals of 8 and 16 colours, by colour number 0-15 (black, red,
// green, yellow, blue, magenta, cyan, white, then the bright ones): xterm's defaults,
// which most terminal emulators follow, and the Linux console's (the VGA colours).
enum class TerminalPaletteKind : std::uint8_t { Xterm, LinuxConsole };

inline constexpr std::array<Rgb, 16> kXtermPalette = {{{0, 0, 0},
                                                       {205, 0, 0},
                                                       {0, 205, 0},
                                                       {205, 205, 0},
                                                       {0, 0, 238},
                                                       {205, 0, 205},
                                                       {0, 205, 205},
                                                       {229, 229, 229},
                                                       {127, 127, 127},
                                                       {255, 0, 0},
                                                       {0, 255, 0},
                                                       {255, 255, 0},
                                                       {92, 92, 255},
                                                       {255, 0, 255},
                                                       {0, 255, 255},
                                                       {255, 255, 255}}};

inline constexpr std::array<Rgb, 16> kLinuxConsolePalette = {{{0, 0, 0},
                                                              {170, 0, 0},
                                                              {0, 170, 0},
                                                              {170, 85, 0},
                                                              {0, 0, 170},
                                                              {170, 0, 170},
                                                              {0, 170, 170},
                                                              {170, 170, 170},
                                                              {85, 85, 85},
                                                              {255, 85, 85},
                                                              {85, 255, 85},
                                                              {255, 255, 85},
                                                              {85, 85, 255},
                                                              {255, 85, 255},
                                                              {85, 255, 255},
                                                              {255, 255, 255}}};

const std::array<Rgb, 16>& PaletteColours(TerminalPaletteKind kind);
// The palette of a terminal type: the Linux console's for "linux" (and its variants),
// xterm's for every other.
TerminalPaletteKind PaletteOfTerminal(std::string_view term);

// The colour number (0-15) to show for colour number `foreground` (0-15) on
// `background` (0-7) so that the two read at least `minimum` in `palette`: the
// foreground itself where it reads, else its other intensity where that reads, else
// black or white, whichever reads better.
int ReadableForeground(int foreground, int background, const std::array<Rgb, 16>& palette, double minimum);

}  // namespace qw
