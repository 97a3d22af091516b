#pragma once
// Display of an ARP packet (PID 0xCD). For AX.25 hardware (type 3) the text has three
// lines, joined by CR LF: the packet kind, then sender and target IP address and callsign.

#include "decode/DecodeContext.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

// The ARP text. Reads only inside `packet`; a packet too short for a field ends the
// text with a note instead of that field.
ShortText FormatArp(ByteView packet);

// Writes FormatArp in colour Farbe_Header_ARP (the dispatcher's ARP entry).
void ShowArp(DecodeContext& ctx, ByteView packet);

}  // namespace qw
