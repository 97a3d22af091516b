#include "demo/DemoSource.h"

#include <chrono>

#include "ax25/RawFrame.h"
#include "demo/DemoScene.h"

namespace qw {

DemoSource::DemoSource(double framesPerSecond, bool loop)
    : scene_(BuildDemoScene()), pacer_(framesPerSecond), loop_(loop) {}

FrameSource::Result DemoSource::Next(FrameRecord& frame) {
  const auto& entries = scene_.Entries();
  while (!entries.empty()) {
    if (next_ == entries.size()) {
      if (!loop_) return Result::End;
      next_ = 0;
    }
    const DemoScript::Entry& entry = entries[next_++];
    if (!pacer_.WaitNext(stopped_)) return Result::End;
    ByteView raw(entry.raw.data(), entry.raw.size());
    if (RawToFrameRecord(raw, entry.modulo128, std::chrono::system_clock::now(), frame, 0, &clock_) ==
        Ax25DecodeResult::Ok)
      return Result::Frame;
  }
  return Result::End;
}

}  // namespace qw
