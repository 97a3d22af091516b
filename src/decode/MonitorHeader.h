#pragma once
// The monitor header parser: the one place where the header text that the terminal
// program writes for each frame is interpreted. Both terminal programs use one form:
//   [P:]fm SRC to DST[ via DIGIS] ctl CONTROL[ pid HH][ - TRAILER]
// with "[DAMA]" allowed anywhere.

#include "decode/FrameRecord.h"
#include "support/ShortText.h"

namespace qw {

// Overwrites every field of `record`. Returns false when the frame is to be dropped
// (no " to ", or one that starts before the fourth character); the record's contents
// are then meaningless.
bool ParseMonitorHeader(ShortText header, FrameRecord& record);

}  // namespace qw
