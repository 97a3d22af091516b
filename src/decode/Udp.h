#pragma once
// Display of a UDP datagram (IP protocol 17): ports and length, then FSP traffic (port
// 21) as text, DNS (port 53) decoded, anything else dumped.

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// Shows the datagram in the colour current on entry (Farbe_Header_IP). The data is
// clamped to the smaller of the received bytes and the UDP length.
void ShowUdp(DecodeContext& ctx, ByteView datagram);

}  // namespace qw
