#pragma once
// A source of monitored frames: the demo scene, a replay file, a capture, a KISS TNC.
// Next() blocks until the next frame; Stop() (from another thread) makes a blocked
// Next() return End soon.

#include <atomic>
#include <memory>
#include <string_view>

#include "feed/MonitorFrame.h"
#include "support/ShortText.h"

namespace qw {

class FrameSource {
 public:
  enum class Result { Frame, End };

  virtual ~FrameSource() = default;
  virtual Result Next(MonitorFrame& frame) = 0;
  virtual void Stop() { stopped_ = true; }
  bool Stopped() const { return stopped_; }

 protected:
  std::atomic<bool> stopped_{false};
};

}  // namespace qw
