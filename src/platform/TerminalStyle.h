#pragma once
// How a PC text attribute (bits 0-3 foreground, 4-6 background, 7 blink) looks on a
// curses terminal. PC colours are numbered black, blue, green, cyan, red, magenta,
// brown, light grey; curses (and ANSI) number them black, red, green, yellow, blue,
// magenta, cyan, white. Where the terminal has 256 colours, each PC colour is the
// palette index nearest its VGA colour (TerminalPalette.h), the user's 16 colours left
// alone. The bright foregrounds 8-15 are colours 8-15 where the terminal has sixteen
// colours, else the base colour in bold. The blink bit is blink.
//
// Colour pairs: pair = background * N + foreground (N = 16 foregrounds, 8 on a terminal
// of eight colours), except that light grey on black, the PC's normal text, is pair 0
// and black on black takes pair 7 in its place (pair 0 is the terminal's default, set
// to light grey on black).

#include <array>
#include <cstdint>
#include <string>

#include "platform/TerminalPalette.h"

namespace qw {

enum class TerminalColours {
  Mono,         // no colours: bright as bold, a coloured background as reverse video
  Eight,        // 8 colours, 64 pairs
  Sixteen,      // 16 colours, 128 pairs
  TwoFiftySix,  // 256 colours: the VGA colours' nearest indices, 128 pairs
};

// What a terminal with these properties can show.
TerminalColours ChooseTerminalColours(bool hasColours, int colours, int pairs);

inline constexpr int kPcToCursesColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct CellStyle {
  int pair = 0;
  int foreground = 7;  // curses colour numbers
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellStyle&) const = default;
};

CellStyle StyleForAttr(std::uint8_t attr, TerminalColours colours);

// The pairs in use are 0..PairCount()-1 (0 for Mono).
int PairCount(TerminalColours colours);
// The colours of a pair, for init_pair.
void PairColours(int pair, TerminalColours colours, int& foreground, int& background);

// The ECMA-48 SGR sequence that shows a style on a terminal outside curses (the
// final screen printed after the program ends): reset, then bold, blink, reverse and
// the colours as the style says.
std::string SgrForStyle(const CellStyle& style, TerminalColours colours);

// What a terminal shows: its colours as above, and the colours of some attributes
// made readable: on 256 colours a pair's colours are lightened or darkened; on 8 and 16
// colours the attribute takes the pair of another foreground (TerminalPalette.h), which
// on 8 colours may be bright (bold) where the PC colour was not, or the other way round.
// Made from the colours alone, nothing is made readable (the conversion is meant).
class TerminalScheme {
 public:
  static constexpr double kMinimumContrast = 4.5;  // WCAG 2, for normal text

  TerminalScheme(TerminalColours colours = TerminalColours::Mono,  // NOLINT: implicit by design
                 TerminalPaletteKind palette = TerminalPaletteKind::Xterm);
  TerminalColours Colours() const { return colours_; }
  TerminalPaletteKind Palette() const { return palette_; }
  int PairCount() const { return qw::PairCount(colours_); }
  void PairColours(int pair, int& foreground, int& background) const;
  CellStyle Style(std::uint8_t attr) const;
  // `attr` reads at least kMinimumContrast from now on (in the terminal's palette on 8
  // and 16 colours); true when what it shows changed.
  bool MakeReadable(std::uint8_t attr);

 private:
  TerminalColours colours_;
  TerminalPaletteKind palette_;
  std::array<ColourPair, 128> pairs_{};  // by pair number, 256 colours only
  // On 8 and 16 colours: the colour number 0-15 shown as the foreground of each PC
  // attribute (foreground and background, blink left off); -1 as StyleForAttr has it.
  std::array<std::int8_t, 128> foregrounds_{};
};

}  // namespace qw
