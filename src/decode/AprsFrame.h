#pragma once
// Which frames carry APRS, and what the APRS decoder learns from the frame record:
// only UI frames do, and the decoder reads their source and destination.

#include <optional>

#include "aprs/AprsResult.h"
#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// What the APRS decoder needs besides the bytes: the frame's addresses and the
// telemetry definitions known so far (may be null).
struct AprsFrameInput {
  AprsFrameAddresses addresses;
  const AprsTelemetryStore* telemetry = nullptr;
};

// True for a UI frame (by the control field; for a header text without one, by the
// control text starting with "UI").
bool IsUiFrame(const FrameRecord& record);

// The decoder's input for the frame in `ctx`: nothing when there is no record or it is
// no UI frame.
std::optional<AprsFrameInput> AprsInputOf(const DecodeContext& ctx);

// True when the frame's bytes are shown with the APRS lines: a UI frame whose first
// information byte is an APRS data type identifier.
bool IsAprsFrame(const FrameRecord& record, ByteView info);

}  // namespace qw
