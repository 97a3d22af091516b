#pragma once
// Turns a raw AX.25 frame into the monitor frame that the terminal programs hand on:
// the header text (with the reception time as trailer) and the information bytes.
// The one formatter in front of the pipeline for every source that carries raw frames.

#include "feed/Ax25Frame.h"
#include "feed/MonitorFrame.h"
#include "platform/Clock.h"
#include "support/ByteView.h"

namespace qw {

// A source address whose SSID byte has bit 5 clear comes from a DAMA master; the
// terminal programs mark such frames with " [DAMA]" before the trailer.
bool IsDamaFrame(const Ax25Frame& frame);

// Decodes `raw` and fills `out` (header, information bytes, raw copy). On failure
// `out` is unchanged and the reason is returned.
Ax25DecodeResult RawToMonitorFrame(ByteView raw, bool modulo128, const LocalTime& received, MonitorFrame& out);

}  // namespace qw
