// A byte stream from an AGWPE server through the AGWPE decoder, and each raw frame it
// delivers through the AX.25 decoder into a frame record, as the agw: source takes them.

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "ax25/AgwFraming.h"
#include "ax25/LinkModulusTable.h"
#include "ax25/RawFrame.h"
#include "decode/FrameRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qw::AgwDecoder decoder;
  qw::LinkModulusTable links;
  qw::FrameRecord record;
  const auto now = std::chrono::system_clock::now();
  for (std::size_t i = 0; i < size; ++i) {
    switch (decoder.Push(data[i])) {
      case qw::AgwDecoder::Event::None: break;
      case qw::AgwDecoder::Event::Frame:
      case qw::AgwDecoder::Event::TooLong: {
        const qw::ByteView kept = decoder.Data();
        if (kept.size() > qw::AgwDecoder::kMaxData) __builtin_trap();
        if (decoder.Kind() == qw::kAgwRawFrame && !kept.empty())
          qw::RawToFrameRecord(kept.Sub(1), links, now, record, static_cast<std::uint8_t>(decoder.Port() & 0x0F));
        break;
      }
      case qw::AgwDecoder::Event::BadLength:
        if (decoder.DataLength() <= qw::AgwDecoder::kMaxDataLength) __builtin_trap();
        decoder.Reset();
        break;
    }
  }
  return 0;
}
