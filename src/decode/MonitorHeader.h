#pragma once
// The monitor header text: the one place that writes it and reads it. Both terminal
// programs write one form for each frame on their monitor pipes:
//   [P:]fm SRC to DST[ via DIGIS] ctl CONTROL[ pid HH][ [DAMA]][ - TRAILER]
// and a reader allows "[DAMA]" anywhere.
//
// - P: the port, one digit; none for port 1.
// - DIGIS: the digipeaters, separated by blanks; each one whose H bit is set ("has been
//   repeated") carries a "*" (and so has every one before it).
// - CONTROL: the frame type with its numbers and a command/response mark:
//     I21^      an I frame, N(R) 2, N(S) 1 (one digit each: modulo 8)
//     I12,40^   the same on a modulo-128 link, N(R) 12, N(S) 40 (decimal, a comma between)
//     RR3v      an S frame (RR, RNR, REJ, SREJ) and its N(R) (above 7: modulo 128)
//     SABM+     an unnumbered frame by its name (SABM, SABME, DISC, DM, UA, FRMR, UI, XID,
//               TEST); "?" and the modifier in hex for one AX.25 does not define
//   The mark: "^" command, "+" command with poll, "v" response, "-" response with final;
//   an old v1 frame (both C bits equal) has "!" when P/F is set and nothing otherwise.
// - HH: the PID in two upper-case hex digits, for I and UI frames only.
// - [DAMA]: the frame came from a DAMA master.
// - TRAILER: the reception time "HH:MM:SS" for raw frames; a text source's as it came.
//
// Reading fills the record's texts (FrameRecord.h) and then the numbers they carry;
// writing makes the texts from the numbers, and the header from the texts, such that
// reading it gives the same texts back. The DAMA mark and the PID conversion are flags
// of the record (dama, pidConverted), never part of its texts: the header writes
// " [DAMA]", and the header line shows both (HeaderLine.h).

#include <cstdint>

#include "decode/FrameRecord.h"
#include "platform/Clock.h"
#include "support/ShortText.h"

namespace qw {

// Overwrites every header field of `record`, the texts and the numbers read from them
// (ReadHeaderNumbers); the information bytes, the raw frame, the reception time and the
// header text it keeps stay as they are. Returns false when the frame is to be dropped
// (no " to ", or one that starts before the fourth character); the record's contents
// are then meaningless.
bool ParseMonitorHeader(ShortText header, FrameRecord& record);

// Fills the numbers of `record` from its header texts: addressesKnown and the
// addresses when every call is an AX.25 address (digipeaters separated by blanks or
// commas); controlKnown and the control fields when the control text has one of the
// forms above, whatever follows it. An I frame's N(S) is taken, as the spies always took
// it, from the third character when that is a digit 0 to 7, unless the text has the
// modulo-128 form. controlLength is 0: the bytes are not known.
void ReadHeaderNumbers(FrameRecord& record);

// The texts of a record whose numbers come from a raw frame (the addresses, the frame
// type and its fields, dama and pid set already): fromCall, toCall, viaList and
// controlText as ParseMonitorHeader reads them from the header the terminal programs
// write for the frame, the trailer the time of day of `received`. `unknownModifier` is
// the control byte (P/F cleared) of an unnumbered frame AX.25 does not define.
void WriteHeaderTexts(FrameRecord& record, std::uint8_t unknownModifier, const LocalTime& received);

// A UI frame to "QST-1" with PID F0 is a PACSAT broadcast relayed as text: decoded and
// counted as a broadcast frame (pid 0xBB, pidConverted). The last step of reading and of
// writing the texts.
void ConvertBroadcastPid(FrameRecord& record);

// The header of the record's fields: "[P:]fm ... - TRAILER" as above (the port digit
// when it is not 1, a port above 9 as 9; PID F0 for a converted frame).
ShortText MonitorHeaderText(const FrameRecord& record);

}  // namespace qw
