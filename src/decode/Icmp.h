#pragma once
// Display of an ICMP message (IP protocol 1): the message type in words, the echo
// identifiers with a dump of the data, or the returned datagram shown as IP again.

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// The decoder nesting depth (DecodeContext::nesting, shared with the dispatcher) from
// which a returned datagram is only dumped instead of shown as IP again. A real error
// message returns one datagram; a crafted frame could nest them as deep as its length.
inline constexpr int kMaxReturnedDatagramNesting = 8;

// Shows the message in the colour current on entry (Farbe_Header_IP).
void ShowIcmp(DecodeContext& ctx, ByteView message);

}  // namespace qw
