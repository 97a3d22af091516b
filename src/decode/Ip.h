#pragma once
// Display of an IPv4 datagram (PID 0xCC): the header on one line, the label of the
// carried protocol, and the payload handed to the ICMP, TCP, UDP or RSPF display.

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// Shows the datagram. Reads only inside `data`; lengths inside the header are clamped
// to what was received.
void ShowIp(DecodeContext& ctx, ByteView data);

}  // namespace qw
