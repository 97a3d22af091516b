#pragma once
// The PID dispatcher: chooses the decoder for a frame's information bytes.
// Decoders that meet an inner protocol call it again.

#include <cstdint>

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// Writes the decoded frame body. The caller has ended the header line before and
// ends the last line after.
void DispatchInfo(DecodeContext& ctx, std::uint8_t pid, ByteView info);

}  // namespace qw
