#pragma once
// The Peet Bros Ultimeter weather stations' own formats, which APRS 1.01 carries as
// they come from the station's serial port: fields of four hex digits (a 16-bit value,
// two's complement where it may be negative; "----" for no value).
//   $ULTW  packet mode: wind peak of the last five minutes, its direction, outdoor
//          temperature, long-term rain, barometer, barometer change and correction
//          (two fields), outdoor humidity, day of year, minute of day, today's rain,
//          five-minute wind average.
//   !!     data logging mode: wind speed, direction, outdoor temperature, long-term
//          rain, barometer, indoor temperature, outdoor and indoor humidity, day of
//          year, minute of day, today's rain, one-minute wind average (the last one or
//          two may be missing).
// Units as sent: 0.1 km/h, direction 0..255 for the full circle, 0.1 °F, 0.01 inch,
// 0.1 hPa, 0.1 %.

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

// `info` starts with "$ULTW".
void ReadAprsUltimeterPacket(ByteView info, AprsResult& result);

// `info` starts with "!!".
void ReadAprsUltimeterLogging(ByteView info, AprsResult& result);

}  // namespace qw
