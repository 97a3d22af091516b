#pragma once
// The final screen, printed on the terminal's normal screen once curses has ended, so
// that the terminal still shows what the program showed last (curses itself draws on
// the alternate screen, which the terminal drops at the end).
//
// Rows 1 up to the last row with anything visible (a glyph, or a background that is
// not black) are printed, each cut to `columns` cells and without its trailing black
// blanks, in UTF-8 with SGR colour sequences; every row ends with a reset and CR LF.

#include <string>

#include "platform/TerminalStyle.h"
#include "platform/Vio.h"

namespace qw {

std::string FinalScreenText(const Vio& vio, const TerminalScheme& scheme, int columns);

}  // namespace qw
