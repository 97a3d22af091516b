#pragma once
// APRS timestamps: DDHHMMz (zulu), DDHHMM/ (local), HHMMSSh (zulu), and the eight-digit
// MMDDHHMM of positionless weather reports.

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

inline constexpr std::size_t kAprsTimestampLength = 7;

// Reads the seven bytes at the start of `data`; false when they are no valid timestamp.
bool ReadAprsTimestamp(ByteView data, AprsTimestamp& timestamp);
// Reads the eight digits MMDDHHMM at the start of `data`.
bool ReadAprsMonthTimestamp(ByteView data, AprsTimestamp& timestamp);

}  // namespace qw
