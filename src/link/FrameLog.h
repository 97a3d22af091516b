#pragma once
// FrameLog: sees every frame the pipeline receives, before any switch or search can hide
// it (a log is complete), with the layers the pipeline decoded for it (which the display
// then shows without decoding the frame again); and every frame a source received
// malformed. The machine-readable output is one. Runs on the reader thread, under the
// monitor lock.

#include <string_view>

#include "decode/FrameLayers.h"
#include "decode/FrameRecord.h"
#include "support/ByteView.h"

namespace qw {

class FrameLog {
 public:
  virtual ~FrameLog() = default;
  // The record's header fields are filled.
  virtual void LogFrame(const FrameRecord& record, const FrameLayers& layers) = 0;
  // Why the frame is no frame (CP850 text) and the bytes received.
  virtual void LogMalformedFrame(std::string_view reason, ByteView bytes) = 0;
};

}  // namespace qw
