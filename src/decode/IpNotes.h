#pragma once
// The notes the IP family displays write where the received bytes end before what the
// packet announces. A display shows what is there and marks the rest with one of these.

#include <string_view>

#include "decode/DecodeContext.h"
#include "platform/Cp850.h"
#include "support/ByteView.h"

namespace qw {

// A fixed header (IP, ICMP, TCP, UDP, ARP, DNS) is not all there, or says it is shorter
// than its minimum: written behind what was shown, then the bytes are dumped.
inline constexpr std::string_view kHeaderIncomplete = " (Kopf ist nicht komplett)"_cp;

// Writes kHeaderIncomplete behind what the line shows, ends the line and dumps `bytes`.
void ShowHeaderIncomplete(DecodeContext& ctx, ByteView bytes);

// A variable part (DNS names, questions and records, ARP addresses) ends in the middle.
inline constexpr std::string_view kRestMissing = " (Rest fehlt)"_cp;

}  // namespace qw
