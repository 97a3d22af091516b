#pragma once
// The text lines in which the spy counters are shown: one spy's line(s) for status page
// 4 and the spy table listing.

#include <string_view>

#include "capture/SpyEntry.h"
#include "ui/ConsoleOutput.h"

namespace qw {

inline constexpr std::string_view kSpyStatisticsHeading =
    "Nr. netto/brutto      netto/Brutto/Verlust       ID      Calls";

// Entry `slot` in use: its number right-aligned in 2, ". ", the counters of the frames
// sent by callA, "  ", the key, "  ", callA "»" callB "#" and a line end; then, when
// callB has sent anything, four blanks, callB's counters and a line end. The counters:
// net/gross bytes in 5 columns each, " Byte ", a blank, net/gross/lost frames in 5
// columns each, " Pakete " (wider numbers are written whole). A free entry: nothing.
void WriteSpyLine(ConsoleOutput& out, int slot, const SpyEntry& entry);

}  // namespace qw
