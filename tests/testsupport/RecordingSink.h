#pragma once
// A frame sink that keeps what a link reader handed on: each frame's header and
// information bytes, and each malformed frame's reason and bytes.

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
  void ProcessFrame(FrameRecord& record) override {
    frames.push_back({std::string(record.Header().View()), std::string(record.Info().Chars())});
  }
  void ProcessMalformedFrame(std::string_view reason, ByteView bytes) override {
    malformed.push_back({std::string(reason), std::string(bytes.Chars())});
  }
  std::vector<Frame> frames;
  // The malformed frames: reason and bytes.
  std::vector<Frame> malformed;
};

}  // namespace qw
