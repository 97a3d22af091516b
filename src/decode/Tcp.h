#pragma once
// Display of a TCP segment (IP protocol 6): the header on one line (with ShowTCPIPHeader),
// the options as a dump, the service label of either port and the payload as text; on
// the convers ports a host-to-host chat message is written as "<channel:user> text".

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// Shows the segment in the colour current on entry (Farbe_Header_IP); the payload in
// Farbe_Other_textdata. Reads only inside `segment`.
void ShowTcp(DecodeContext& ctx, ByteView segment);

}  // namespace qw
