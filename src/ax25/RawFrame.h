#pragma once
// Turns a raw AX.25 frame into the monitor frame that the terminal programs hand on:
// the header text (with the reception time as trailer) and the information bytes.
// The one formatter in front of the pipeline for every source that carries raw frames.

#include <cstdint>

#include "ax25/Ax25Frame.h"
#include "ax25/LinkModulusTable.h"
#include "decode/MonitorFrame.h"
#include "platform/Clock.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

// A source address whose SSID byte has bit 5 clear comes from a DAMA master; the
// terminal programs mark such frames with " [DAMA]" before the trailer.
bool IsDamaFrame(const Ax25Frame& frame);

// The port prefix of the header for a frame from KISS port `kissPort` (0..15), or empty.
// The header names its port with one digit, and a header without a prefix is port 1,
// the first port, as on a one-port terminal. KISS numbers its ports from 0, so KISS port
// p is port p + 1: port 0 (the only port of most TNCs, Direwolf's channel 0) gets no
// prefix and looks like any one-port terminal's frame, ports 1 to 8 get "2:" to "9:".
// Ports 9 to 15 do not fit one digit; they are shown as port 9, so that they are at
// least never taken for the first port.
ShortText KissPortPrefix(std::uint8_t kissPort);

// Decodes `raw` and fills `out` (header, information bytes, raw copy). On failure
// `out` is unchanged and the reason is returned. `kissPort` is the KISS port the frame
// came from (0 for sources without ports).
Ax25DecodeResult RawToMonitorFrame(ByteView raw, bool modulo128, const LocalTime& received, MonitorFrame& out,
                                   std::uint8_t kissPort = 0);

// The same for a source that hears whole links: the frame's set-up or end is noted in
// `links`, and an I or S frame is decoded modulo 128 when `links` knows its station
// pair's link as one. One table per source.
Ax25DecodeResult RawToMonitorFrame(ByteView raw, LinkModulusTable& links, const LocalTime& received,
                                   MonitorFrame& out, std::uint8_t kissPort = 0);

}  // namespace qw
