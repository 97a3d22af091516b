#pragma once
// The header fields of a text source's frame as numbers, read from the texts that
// ParseMonitorHeader took from the monitor header: the addresses from fromCall, toCall
// and viaList, the control field from controlText. The terminal programs write the
// control text as the frame type's name with its numbers and a command/response mark:
//   I21^      an I frame, N(R) 2, N(S) 1 (one digit each: modulo 8)
//   I12,40^   the same on a modulo-128 link, N(R) 12, N(S) 40
//   RR3v      an S frame and its N(R) (above 7: modulo 128)
//   SABM+     an unnumbered frame
// and the marks "^" command, "+" command with poll, "v" response, "-" response with
// final, "!" P/F of an old v1 frame, none for a v1 frame without P/F. Anything may
// follow (the "D" of a DAMA frame).

#include "decode/FrameRecord.h"
#include "support/ShortText.h"

namespace qw {

// Fills the numbers of `record` from its header texts: addressesKnown and the
// addresses when every call is an AX.25 address ("*" marks a repeated digipeater, and
// every one before it has been repeated too); controlKnown and the control fields when
// the control text has one of the forms above. An I frame's N(S) is taken, as the
// spies always took it, from the third character when that is a digit 0 to 7, unless
// the text has the modulo-128 form. controlLength is 0: the bytes are not known.
void ReadHeaderNumbers(FrameRecord& record);

}  // namespace qw
