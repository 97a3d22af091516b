#pragma once
// The APRS decoder: reads the information bytes of a UI frame with PID 0xF0 into an
// AprsResult. It keeps no state between frames; telemetry definitions of earlier
// frames come from the store the caller hands in (which the caller also updates from
// the definitions a result carries, see AprsTelemetryStore).

#include "aprs/AprsResult.h"
#include "support/ByteView.h"

namespace qw {

class AprsTelemetryStore;

// Decodes `info`. result.type is None when the bytes are no APRS packet; result.error
// is set when they start like one but break its format. `telemetry` may be null.
AprsResult DecodeAprs(ByteView info, const AprsFrameAddresses& addresses, const AprsTelemetryStore* telemetry);

// The same into a result the caller owns (the reader keeps one, so that no frame puts
// a result of several kilobytes on the stack twice).
void DecodeAprsInto(ByteView info, const AprsFrameAddresses& addresses, const AprsTelemetryStore* telemetry,
                    AprsResult& result);

// True when the information field is an APRS packet by its data type identifier, or
// by a '!' position within its first 40 bytes (see AprsDataTypes.h); the frame then
// shows as text, never as binary, and gets the APRS lines.
bool StartsLikeAprs(ByteView info);

// Third-party packets nest at most this deep; a deeper one is reported as an error.
inline constexpr int kMaxAprsThirdPartyDepth = 3;

}  // namespace qw
