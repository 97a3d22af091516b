#pragma once
// AX.25 segmentation (PID 0x08): shown one frame at a time, not reassembled.

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// The segment byte, then the segment. A first segment carries the PID of the segmented
// frame in its second byte, and the rest goes back through DispatchInfo with that PID.
void ShowSegment(DecodeContext& ctx, ByteView data);

}  // namespace qw
