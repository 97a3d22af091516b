#pragma once
// Mic-E: latitude, message bits and longitude offset in the destination address, the
// longitude, course, speed and symbol in the information bytes, then altitude
// ("xxx}", metres above -10 km in base 91), Mic-E telemetry, the device marks and
// the comment. A packet that lost one of the speed or course bytes on the way (the
// symbol found one byte early) is accepted as mangled, without course and speed.

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

// `info` starts with the data type byte; `destination` is the destination callsign
// (an SSID after '-' is ignored).
void ReadAprsMicE(ByteView info, std::string_view destination, AprsResult& result);

// The name of a Mic-E message (0 Emergency .. 7 Off Duty; custom C0..C6), German.
ShortText MicEMessageName(std::uint8_t bits, bool custom);

}  // namespace qw
