#pragma once
// The monitor header parser: the one place where the header text that the terminal
// program writes for each frame is interpreted. Both terminal programs use one form:
//   [P:]fm SRC to DST[ via DIGIS] ctl CONTROL[ pid HH][ - TRAILER]
// with "[DAMA]" allowed anywhere.

#include <string_view>

#include "decode/FrameRecord.h"
#include "support/ShortText.h"

namespace qw {

// Overwrites every header field of `record`, the texts and the numbers read from them
// (HeaderNumbers.h); the information bytes, the raw frame, the reception time and the
// header text it keeps stay as they are. Returns false when the frame is to be dropped
// (no " to ", or one that starts before the fourth character); the record's contents
// are then meaningless.
bool ParseMonitorHeader(ShortText header, FrameRecord& record);

// What the control text of a converted broadcast frame ends in.
inline constexpr std::string_view kPidConversionMark = "-pidConv";

// The last steps of the parse, for a record whose texts come from elsewhere (a raw
// frame): "D" appended to the control text of a DAMA frame; a UI frame to "QST-1" with
// PID F0 gets PID 0xBB, pidConverted and "-pidConv" appended.
void MarkDamaAndConvertPid(FrameRecord& record);

}  // namespace qw
