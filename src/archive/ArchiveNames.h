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

// The stored file name for a bulletin ID and a counter: the first 8 characters of the
// ID's first 7 and the counter in decimal, then ".Txt"; "+", "\", "/", ":" and zero
// bytes become "X". With the ID 12345ABCDE: 12345AB1.Txt, ..., 12345AB9.Txt, then
// 12345AB1.Txt again for 10.
ShortText StoredFileName(const ShortText& bid, std::int32_t counter);

}  // namespace qw
