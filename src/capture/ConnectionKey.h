#pragma once
// The two numbers a spy reads from a frame's record: the key of its station pair and
// the send sequence number of an information frame.

#include <cstdint>

#include "decode/FrameRecord.h"
#include "support/ShortText.h"

namespace qw {

// A frame that carries no usable send sequence number (UI frames and the like).
inline constexpr int kNoSequenceNumber = -1;

// Both calls padded with blanks to the longer one's length L; the key is the sum over
// i = 1..L of i * 16384 + t[i] * f[i]. The same for both directions of a pair; below
// 2^31 for calls of up to 255 bytes. Only two empty calls give 0.
std::int32_t ConnectionKey(const ShortText& toCall, const ShortText& fromCall);

// The reordering slot (0..7) of an information frame: its N(S), taken modulo 8 on a
// modulo-128 link. Any other frame, and an I frame whose N(S) is not known (a text
// source's control text whose third character is not a digit 0 to 7), gives
// kNoSequenceNumber, so a slot outside 0..7 is never named.
int SendSequenceNumber(const FrameRecord& record);

}  // namespace qw
