#pragma once
// Raw GPS sentences in APRS ($GPRMC, $GPGGA, $GPGLL of any talker): position, and the
// course, speed or altitude the sentence carries; the checksum is checked when given.

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

// `info` starts with '$'.
void ReadAprsNmea(ByteView info, AprsResult& result);

}  // namespace qw
