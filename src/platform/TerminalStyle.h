#pragma once
// How a PC text attribute (bits 0-3 foreground, 4-6 background, 7 blink) looks on a
// curses terminal. PC colours are numbered black, blue, green, cyan, red, magenta,
// brown, light grey; curses (and ANSI) number them black, red, green, yellow, blue,
// magenta, cyan, white. The bright foregrounds 8-15 are colours 8-15 where the terminal
// has sixteen colours, else the base colour in bold. The blink bit is blink.
//
// Colour pairs: pair = background * N + foreground (N = 16 or 8 foregrounds), except
// that light grey on black, the PC's normal text, is pair 0 and black on black takes
// pair 7 in its place (pair 0 is the terminal's default, set to light grey on black).

#include <cstdint>
#include <string>

namespace qw {

enum class TerminalColours {
  Mono,     // no colours: bright as bold, a coloured background as reverse video
  Eight,    // 8 colours, 64 pairs
  Sixteen,  // 16 colours, 128 pairs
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

}  // namespace qw
