#pragma once
// A frame sink that keeps what a link reader handed on: each frame's header and
// information bytes.

#include <ostream>
#include <string>
#include <vector>

#include "link/FrameSink.h"

namespace qw {

class RecordingSink : public FrameSink {
 public:
  struct Frame {
    std::string header;
    std::string info;
    bool operator==(const Frame&) const = default;
  };
  friend void PrintTo(const Frame& f, std::ostream* os) {
    *os << "{\"" << f.header << "\", " << f.info.size() << " bytes}";
  }
  void ProcessFrame(const ShortText& header, ByteView info, FrameRecord&) override {
    frames.push_back({std::string(header.View()), std::string(info.Chars())});
  }
  std::vector<Frame> frames;
};

}  // namespace qw
