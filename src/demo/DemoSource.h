#pragma once
// The `demo` source: plays the built-in scene, paced, once or looping.

#include <cstddef>

#include "demo/DemoScript.h"
#include "platform/Clock.h"
#include "sources/FrameSource.h"
#include "sources/Pacer.h"

namespace qw {

class DemoSource : public FrameSource {
 public:
  DemoSource(double framesPerSecond, bool loop);
  Result Next(FrameRecord& frame) override;

 private:
  DemoScript scene_;
  Pacer pacer_;
  bool loop_;
  std::size_t next_ = 0;
  SecondClock clock_;
};

}  // namespace qw
