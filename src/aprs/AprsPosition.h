#pragma once
// APRS positions: the uncompressed form DDMM.hhN/DDDMM.hhW$ (19 bytes, with position
// ambiguity) and the compressed form /YYYYXXXX$csT (13 bytes, with course and speed,
// range or altitude in cs).

#include <cstddef>
#include <cstdint>

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

inline constexpr std::size_t kUncompressedPositionLength = 19;
inline constexpr std::size_t kCompressedPositionLength = 13;

// A position as the start of the bytes gives it, without what may follow.
struct AprsPositionFix {
  AprsPositionFormat format = AprsPositionFormat::None;
  double latitude = 0;
  double longitude = 0;
  double resolutionM = 0;
  std::uint8_t ambiguity = 0;
  char symbolTable = 0;
  char symbolCode = 0;
  std::size_t length = 0;  // the bytes the position takes
};

// Reads the position at the start of `data` (uncompressed when it starts with a digit,
// else compressed); what is wrong when the bytes are none.
AprsError ParseAprsPosition(ByteView data, AprsPositionFix& fix);

// Reads the position at the start of `data` into `result` (format, latitude, longitude,
// resolution, ambiguity, symbol, and cs of the compressed form). Returns the bytes it
// took; 0 with result.error set when the bytes are no valid position.
std::size_t ReadAprsPosition(ByteView data, AprsResult& result);

// Reads what follows a position: the uncompressed form's seven-byte data extension,
// weather fields after the weather symbol, then the comment with /A= altitude and
// !DAO! removed from it.
void ReadAprsPositionTail(ByteView data, AprsResult& result);

}  // namespace qw
