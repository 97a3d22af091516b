#pragma once
// Told of every frame the pipeline receives, as soon as its header is known and before
// the display switches and the searches decide anything: what keeps a complete account
// of the channel (the heard list) sees every frame. Called on the reader thread with the
// monitor lock held. Unlike the log (FrameLog.h), an observer makes the pipeline decode
// nothing: it reads the record and what the log already had decoded.

#include "decode/FrameLayers.h"
#include "decode/FrameRecord.h"

namespace qw {

class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  // `layers`: what the pipeline decoded of the frame for its log, or null when there is
  // no log (nothing is decoded for the observer).
  virtual void OnFrame(const FrameRecord& frame, const FrameLayers* layers) = 0;
};

}  // namespace qw
