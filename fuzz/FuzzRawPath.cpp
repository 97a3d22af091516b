// The raw network path as a KISS TNC feeds it: arbitrary bytes through the KISS decoder;
// every data frame through the AX.25 decoder (a frame it accepts must encode again to a
// frame that decodes to the same fields) and into a frame record, with the link-modulus
// table of a source learning modulo-128 links; each record then through the frame
// pipeline (display and decoders on a memory console) and the spy table (spy files in a
// private scratch directory). At the end every spy is closed, as the end hook does.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "FuzzPipe.h"
#include "FuzzSupport.h"
#include "ax25/Ax25Frame.h"
#include "ax25/KissFraming.h"
#include "ax25/LinkModulusTable.h"
#include "ax25/RawFrame.h"
#include "capture/SpyTable.h"
#include "link/FrameConsumer.h"
#include "ui/ProgramIdentity.h"

namespace {

constexpr int kSlots = 10;

class SpyConsumer : public qw::FrameConsumer {
 public:
  explicit SpyConsumer(qw::SpyTable& table) : table_(table) {}
  void CaptureFrame(const qw::FrameRecord& record, qw::ByteView info) override { table_.CaptureFrame(record, info); }

 private:
  qw::SpyTable& table_;
};

bool SameFields(const qw::Ax25Frame& a, const qw::Ax25Frame& b) {
  if (!(a.destination == b.destination) || !(a.source == b.source) || a.digipeaterCount != b.digipeaterCount ||
      a.type != b.type || a.modulo128 != b.modulo128 || a.pollFinal != b.pollFinal || a.pid != b.pid ||
      a.info.size() != b.info.size())
    return false;
  for (std::size_t i = 0; i < a.digipeaterCount; ++i)
    if (!(a.digipeaters[i] == b.digipeaters[i])) return false;
  if (a.Numbered() && a.nr != b.nr) return false;
  if (a.type == qw::Ax25FrameType::I && a.ns != b.ns) return false;
  for (std::size_t i = 0; i < a.info.size(); ++i)
    if (a.info[i] != b.info[i]) return false;
  return true;
}

// Decoding, encoding and decoding again agree on every field.
void CheckRoundTrip(qw::ByteView payload) {
  for (const bool modulo128 : {false, true}) {
    qw::Ax25Frame frame;
    if (qw::DecodeAx25Frame(payload, modulo128, frame) != qw::Ax25DecodeResult::Ok) continue;
    std::array<std::uint8_t, 1024> buffer{};
    const std::size_t length = qw::EncodeAx25Frame(frame, buffer);
    if (length == 0) __builtin_trap();
    qw::Ax25Frame again;
    if (qw::DecodeAx25Frame(qw::ByteView(buffer.data(), length), modulo128, again) != qw::Ax25DecodeResult::Ok)
      __builtin_trap();
    if (!SameFields(frame, again)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qw::fuzz::ScratchDir& dir = qw::fuzz::ScratchDir::Get();
  {
    qw::fuzz::ReaderRig rig;
    rig.settings.Spy = true;
    rig.settings.OnlyDataFrames = (size & 1) != 0;  // both with and without the frames without information
    qw::fuzz::QuietStatus status;
    const qw::ProgramIdentity identity = qw::ProgramIdentity::Make("Quelwick", "25.7.96");
    qw::SpyTable table(rig.settings, rig.console.out, status, identity, dir.Path(), kSlots);
    SpyConsumer consumer(table);
    rig.pipeline.SetConsumer(&consumer);

    qw::KissDecoder kiss;
    qw::LinkModulusTable links;
    qw::FrameRecord record;
    const qw::ReceptionTime received{std::chrono::seconds(1'800'000'000)};
    for (std::size_t i = 0; i < size; ++i) {
      if (kiss.Push(data[i]) != qw::KissDecoder::Event::Frame) continue;
      if (kiss.Command() != qw::kKissDataFrame) continue;
      const qw::ByteView payload = kiss.Payload();
      CheckRoundTrip(payload);
      if (qw::RawToFrameRecord(payload, links, received, record, kiss.Port()) != qw::Ax25DecodeResult::Ok) continue;
      rig.pipeline.ProcessFrame(record);
    }
    table.CloseAllSpies();
  }
  dir.Clear();
  return 0;
}
