#pragma once
// NET/ROM (PID 0xCF): a NODES routing broadcast, or a network-layer packet between two
// nodes shown as one header line (origin, destination, opcode, flags, time to live and
// the fields of the opcode) followed by its payload.

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// Writes the packet; the caller has ended the AX.25 header line before and ends the
// last line after. A packet of fewer than 20 bytes that is not a NODES broadcast shows
// nothing. Fields of a connect request or acknowledge beyond the received bytes are
// shown as the missing-field mark; bytes behind the header of a packet that carries no
// payload (connect, disconnect, information acknowledge) are shown as a dump.
void ShowNetRom(DecodeContext& ctx, ByteView data);

}  // namespace qw
