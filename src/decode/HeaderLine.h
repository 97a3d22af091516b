#pragma once
// The AX.25 header line of a frame as shown above its body.

#include "decode/FrameRecord.h"
#include "support/ShortText.h"

namespace qw {

// "░░AX25░" [port "░"] from "»" to [" (" via ")"] " " control [" " PID name]
// "  " trailer " Len:" infoLength, in CP850. Ports 0 and 1 are not shown.
ShortText FormatHeaderLine(const FrameRecord& record, int infoLength);

}  // namespace qw
