#pragma once
// Display of a DNS message (UDP port 53): header, counts, every question and every
// resource record of the answer, authority and additional sections, with compressed
// names written out in full.

#include <cstddef>

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// How many compression pointers one name may follow. Each must also point before the
// part of the name it was found in, so a pointer loop ends at the first repeat.
inline constexpr int kMaxDnsPointerJumps = 30;

// Shows the message in the colour current on entry (Farbe_Header_IP). The counts are
// trusted only as far as the bytes go: where the message ends before what it announces,
// the display shows what it has and ends with " (Rest fehlt)".
void ShowDns(DecodeContext& ctx, ByteView message);

// Writes the name at `position` (labels each followed by "."), following compression
// pointers into `message`, and advances `position` past the name. Returns false when the
// message ends inside the name at `position`; `position` then stands at the end.
bool WriteDnsName(DecodeContext& ctx, ByteView message, std::size_t& position);

}  // namespace qw
