#pragma once
// The monitor header text of a raw AX.25 frame, as the packet terminal programs write
// it for their monitor pipes:
//   fm SRC to DST via DIGI1* DIGI2 ctl I21^ pid F0 - 12:34:56
//
// Digipeaters are separated by blanks; each one whose H bit is set ("has been
// repeated") carries a "*". The control text is the frame type with its numbers:
// "I" N(R) N(S) (one digit each), "RR", "RNR", "REJ" or "SREJ" with N(R), or the name of
// the unnumbered frame ("SABM", "UA", "UI" ...; "?" and the modifier in hex for one AX.25
// does not define). On a modulo-128 link the numbers are decimal and an I frame writes
// them as "I" N(R) "," N(S), since they no longer fit one digit each. The mark follows:
// "^" command, "+" command with poll, "v" response, "-" response with final; an old
// v1 frame (both C bits equal) gets "!" when P/F is set and nothing otherwise. The PID
// is written, as two upper-case hex digits, for I and UI frames only. The trailer is the
// reception time.

#include "ax25/Ax25Frame.h"
#include "platform/Clock.h"
#include "support/ShortText.h"

namespace qw {

// The control text with its command/response mark, for example "I21^", "RR3v", "SABM+".
ShortText Ax25ControlText(const Ax25Frame& frame);
// Appends that text.
void AppendAx25ControlText(ShortText& text, const Ax25Frame& frame);

// The digipeater list: the addresses separated by blanks, a "*" after each repeated one.
ShortText Ax25ViaText(const Ax25Frame& frame);
// Appends that list.
void AppendAx25ViaText(ShortText& text, const Ax25Frame& frame);

// The whole header: "fm " source " to " destination [" via " digipeaters] " ctl " control
// [" pid " HH] [" [DAMA]"] " - " HH:MM:SS of `received` (FrameRecord::Header() of the
// frame's record, without a port prefix).
ShortText FormatMonitorHeader(const Ax25Frame& frame, const LocalTime& received);

}  // namespace qw
