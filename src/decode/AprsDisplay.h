#pragma once
// The APRS display: after the frame's text, lines that begin with "░░APRS░" and give
// the data type and every decoded field with its unit (position in degrees and
// minutes, speed in km/h, altitude in m, the symbol's name, weather, telemetry scaled
// by the station's EQNS when known, the device). A packet that breaks its format gets
// one line with the reason.

#include <optional>

#include "aprs/AprsResult.h"
#include "aprs/Maidenhead.h"
#include "decode/DecodeContext.h"

namespace qw {

// Writes the lines for `result`, each after a line end (the caller has written the
// frame's text before and ends the last line after). With `home`, a position is
// followed by its distance and bearing from there.
void ShowAprs(DecodeContext& ctx, const AprsResult& result, const std::optional<GeoPoint>& home = std::nullopt);

}  // namespace qw
