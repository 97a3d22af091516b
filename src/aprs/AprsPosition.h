#pragma once
// APRS positions: the uncompressed form DDMM.hhN/DDDMM.hhW$ (19 bytes, with position
// ambiguity) and the compressed form /YYYYXXXX$csT (13 bytes, with course and speed,
// range or altitude in cs).

#include <cstddef>

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

inline constexpr std::size_t kUncompressedPositionLength = 19;
inline constexpr std::size_t kCompressedPositionLength = 13;

// Reads the position at the start of `data` into `result` (format, latitude, longitude,
// resolution, ambiguity, symbol, and cs of the compressed form). Returns the bytes it
// took; 0 with result.error set when the bytes are no valid position.
std::size_t ReadAprsPosition(ByteView data, AprsResult& result);

// Reads what follows a position: the uncompressed form's seven-byte data extension,
// weather fields after the weather symbol, then the comment with /A= altitude and
// !DAO! removed from it.
void ReadAprsPositionTail(ByteView data, AprsResult& result);

}  // namespace qw
