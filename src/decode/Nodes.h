#pragma once
// The NODES routing broadcast of NET/ROM: the sending node's alias, then its routing
// table, two entries a line.

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// `data` starts at the sender's alias (after the 0xFF signature): six alias characters,
// then entries of 21 bytes (destination address, destination alias, best neighbour's
// address, quality). Only whole entries are shown; an alias cut short shows the
// characters there are and the missing-field mark. After an odd last entry the line is
// left open for the caller to end.
void ShowNodes(DecodeContext& ctx, ByteView data);

}  // namespace qw
