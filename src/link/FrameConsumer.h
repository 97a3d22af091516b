#pragma once
// FrameConsumer: where the frame pipeline hands a frame on once it has passed the
// switches and both searches. PACSAT broadcast frames (PID 0xBB) with BCRx on go to
// ReceiveBroadcastFrame, every other frame with a PID to CaptureFrame. The default
// bodies do nothing, so a consumer implements only what it takes.

#include "decode/BroadcastFrame.h"
#include "decode/FrameRecord.h"
#include "support/ByteView.h"

namespace qw {

class FrameConsumer {
 public:
  virtual ~FrameConsumer() = default;
  // A frame for the connection capture (spies, mail spy).
  virtual void CaptureFrame(const FrameRecord& record, ByteView info) {
    (void)record;
    (void)info;
  }
  // A PACSAT broadcast frame for the broadcast file reception.
  virtual void ReceiveBroadcastFrame(const FrameRecord& record, ByteView info) {
    (void)record;
    (void)info;
  }
  // The same, with what the display decoded of it (its CRC checked already), when it
  // was decoded; by default the frame as above.
  virtual void ReceiveBroadcastFrame(const FrameRecord& record, ByteView info, const PacsatBroadcast* decoded) {
    (void)decoded;
    ReceiveBroadcastFrame(record, info);
  }
};

}  // namespace qw
