#pragma once
// The `demo` source: plays the built-in scene, paced, once or looping.

#include <cstddef>

#include "feed/DemoScript.h"
#include "feed/FrameSource.h"
#include "feed/Pacer.h"

namespace qw {

class DemoSource : public FrameSource {
 public:
  DemoSource(double framesPerSecond, bool loop);
  Result Next(MonitorFrame& frame) override;

 private:
  DemoScript scene_;
  Pacer pacer_;
  bool loop_;
  std::size_t next_ = 0;
};

}  // namespace qw
