#pragma once
// Turns a raw AX.25 frame into the frame record: every header field, as text and as
// numbers, straight from the decoded frame, the information bytes, the raw frame and
// the reception time. The one path into the pipeline for every source that carries
// raw frames; the texts are those ParseMonitorHeader would make of the header text the
// terminal programs write for the frame, and FrameRecord::Header() builds that text
// when something needs it.

#include <cstdint>

#include "ax25/Ax25Frame.h"
#include "ax25/LinkModulusTable.h"
#include "decode/FrameRecord.h"
#include "platform/Clock.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

// A source address whose SSID byte has bit 5 clear and bit 6 set, as AX.25 sets it,
// comes from a DAMA master; the terminal programs mark such frames with " [DAMA]" before
// the trailer. A stack that clears both bits is no DAMA master.
bool IsDamaFrame(const Ax25Frame& frame);
// Some address's reserved bits are not as AX.25 sets them (both set; the source's bit 5
// clear for a DAMA master): a stack of its own, as on some satellites.
bool HasReservedBitsOff(const Ax25Frame& frame);

// The port prefix of the header for a frame from KISS port `kissPort` (0..15), or empty.
// The header names its port with one digit, and a header without a prefix is port 1,
// the first port, as on a one-port terminal. KISS numbers its ports from 0, so KISS port
// p is port p + 1: port 0 (the only port of most TNCs, Direwolf's channel 0) gets no
// prefix and looks like any one-port terminal's frame, ports 1 to 8 get "2:" to "9:".
// Ports 9 to 15 do not fit one digit; they are shown as port 9, so that they are at
// least never taken for the first port.
ShortText KissPortPrefix(std::uint8_t kissPort);
// The record's port for KISS port `kissPort`: the digit of its prefix, 1 without one.
std::uint8_t KissPortNumber(std::uint8_t kissPort);

// The header fields and the information bytes of `record` from `frame` (the raw frame,
// the time and the control bytes are left alone); the trailer is the time of day of
// `receivedLocal`.
void FillFrameRecord(const Ax25Frame& frame, const LocalTime& receivedLocal, std::uint8_t kissPort,
                     FrameRecord& record);

// Decodes `raw` and fills `out` (header fields, information bytes, raw copy, control
// bytes, reception time). On failure `out` is unchanged and the reason is returned.
// `kissPort` is the KISS port the frame came from (0 for sources without ports). A source
// gives its own `clock`, so that the local time of day is worked out once per second,
// not per frame (without one it is worked out every time).
Ax25DecodeResult RawToFrameRecord(ByteView raw, bool modulo128, ReceptionTime received, FrameRecord& out,
                                  std::uint8_t kissPort = 0, SecondClock* clock = nullptr);

// The same for a source that hears whole links: the frame's set-up or end is noted in
// `links`, and an I or S frame is decoded modulo 128 when `links` knows its station
// pair's link as one. One table per source.
Ax25DecodeResult RawToFrameRecord(ByteView raw, LinkModulusTable& links, ReceptionTime received, FrameRecord& out,
                                  std::uint8_t kissPort = 0, SecondClock* clock = nullptr);

}  // namespace qw
