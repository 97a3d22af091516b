#pragma once
// FrameSink: what a reader hands each complete frame to: the reader's own record of it
// (FrameRecord.h), either filled from the raw frame or holding the header text as
// received for the sink to parse. A reader of raw frames also hands on the frames it
// received but could not decode. The frame pipeline is the sink of the program; tests
// put a recorder in its place.

#include <string_view>

#include "decode/FrameRecord.h"
#include "decode/MalformedFrame.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void ProcessFrame(FrameRecord& record) = 0;
  // A malformed frame: why it is no frame (CP850 text) and the bytes received.
  virtual void ProcessMalformedFrame(std::string_view reason, ByteView bytes) = 0;
  // The same with where and when it came, for a sink that wants them.
  virtual void ProcessMalformed(const MalformedFrame& frame) { ProcessMalformedFrame(frame.reason, frame.bytes); }
};

}  // namespace qw
