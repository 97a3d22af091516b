#pragma once
// The PID dispatcher: chooses the decoder for a frame's information bytes.
// Decoders that meet an inner protocol call it again.

#include <cstdint>

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

struct FrameLayers;

// Decodes and writes the frame body. The caller has ended the header line before and
// ends the last line after.
void DispatchInfo(DecodeContext& ctx, std::uint8_t pid, ByteView info);

// The decoding half of DispatchInfo: `info` of a frame with `pid` into `layers` (which
// start empty), APRS included for the UI frame of ctx.record; the telemetry definitions
// the frame carries go into ctx.aprsTelemetry.
void DecodeFrame(DecodeContext& ctx, std::uint8_t pid, ByteView info, FrameLayers& layers);

// The showing half: a body decoded before into `layers` (by DecodeFrame with `pid` and
// `info`) is shown, not decoded again.
void ShowDecoded(DecodeContext& ctx, std::uint8_t pid, ByteView info, const FrameLayers& layers);

}  // namespace qw
