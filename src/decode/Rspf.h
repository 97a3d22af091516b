#pragma once
// Display of an RSPF packet (IP protocol 73): its bytes as decimal numbers, then as text.

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// Shows the payload in the colour current on entry, then as text in Farbe_Other_textdata.
void ShowRspf(DecodeContext& ctx, ByteView payload);

}  // namespace qw
