// Arbitrary capture files through the pcap source, as `--source pcap:FILE` reads them:
// a classic pcap file through the source's own reader, anything else (pcapng above
// all, the modified pcap formats) through libpcap, every record to a frame record or a
// malformed frame, to the end or the damage. The file lies in a private scratch
// directory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "decode/FrameRecord.h"
#include "sources/PcapSource.h"
#include "support/SourceTime.h"

namespace {

class CheckedNotices : public qw::SourceNotices {
 public:
  void OnSourceNotice(std::string_view line) override {
    if (line.empty()) __builtin_trap();
  }
  void OnMalformedFrame(std::string_view reason, qw::ByteView bytes) override {
    if (reason.empty()) __builtin_trap();  // a frame left out always says why
    unsigned sum = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) sum += bytes[i];  // every byte handed on can be read
    sink_ += sum;
  }
  unsigned sink_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qw::fuzz::ScratchDir& dir = qw::fuzz::ScratchDir::Get();
  const std::string path = dir / "capture";
  qw::fuzz::WriteFile(path, qw::ByteView(data, size));
  {
    qw::PcapSource source(path, 0, false);
    CheckedNotices notices;
    source.SetNotices(&notices);
    std::string error;
    if (source.Open(error)) {
      qw::FrameRecord frame;
      // A record takes at least a block header of the file, so a file has no more
      // frames than bytes.
      std::size_t frames = 0;
      while (source.Next(frame) == qw::FrameSource::Result::Frame) {
        if (++frames > size) __builtin_trap();
        if (frame.rawLength > qw::FrameRecord::kMaxRaw || frame.infoLength > qw::FrameRecord::kMaxInfo)
          __builtin_trap();
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(frame.received.time_since_epoch()).count();
        if (!qw::SourceSecondInRange(seconds)) __builtin_trap();  // every time is one a frame can have
        (void)frame.Header();
      }
    } else if (error.empty()) {
      __builtin_trap();  // a refusal says why
    }
  }
  dir.Clear();
  return 0;
}
