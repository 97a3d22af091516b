#pragma once
// The names the archive builds from received text. Every one of them is a single name
// directly below "BBS": whatever a received destination or bulletin ID holds, it can
// neither name another directory nor lose or change part of the path.

#include <cstdint>

#include "support/ShortText.h"

namespace qw {

// The board directory for a destination: each "\", "/", ":" and zero byte becomes "X";
// a name that is empty or made only of blanks and dots (".", "..", " ", "...") becomes
// "X"; a name spelled like one of the archive's own files in "BBS" (an index, the
// bulletin-ID store, a reception's temporary file: ending in .htm, .txt, .mon, .$dt,
// .$wr or .$$$ in any case, blanks and trailing dots aside) gets "X" for each dot.
ShortText BoardDirectoryName(const ShortText& destination);

// The name series of a bulletin ID: its first 7 characters, each "+", "\", "/", ":"
// and zero byte made "X"; empty for personal mail. Messages whose IDs begin alike share
// a series.
ShortText StoredNamePrefix(const ShortText& bid);

// The stored file name for a series and a counter (1, 2, ...): the prefix, the counter
// in decimal and ".Txt". With the ID 12345ABCDE: 12345AB1.Txt, ..., 12345AB9.Txt, then
// 12345AB10.Txt. While the name before ".Txt" has at most 8 characters this is the
// name the archive has always given (the first 8 characters of prefix and counter); a
// counter too long for that lengthens the name instead of being cut, so a series never
// runs out and never repeats a name.
ShortText StoredFileName(const ShortText& prefix, std::int32_t counter);

}  // namespace qw
