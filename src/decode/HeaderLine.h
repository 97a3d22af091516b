#pragma once
// The AX.25 header line of a frame as shown above its body.

#include <string_view>

#include "decode/FrameRecord.h"
#include "support/ShortText.h"

namespace qw {

// What the shown control text of a converted broadcast frame ends in.
inline constexpr std::string_view kPidConversionMark = "-pidConv";

// The control text as the header line shows it: the record's control text, "D" after it
// for a frame of a DAMA master, then kPidConversionMark for a converted broadcast frame.
void AppendShownControlText(ShortText& text, const FrameRecord& record);
ShortText ShownControlText(const FrameRecord& record);

// "░░AX25░" [port "░"] from "»" to [" (" via ")"] " " control [" " PID name]
// "  " trailer " Len:" infoLength, in CP850. Ports 0 and 1 are not shown; a frame another
// receiver heard starts with that receiver's name and ":".
ShortText FormatHeaderLine(const FrameRecord& record, int infoLength);

}  // namespace qw
