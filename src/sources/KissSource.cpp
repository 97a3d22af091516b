#include "sources/KissSource.h"

#include <chrono>

#include "ax25/RawFrame.h"
#include "sources/MalformedReason.h"

namespace qw {

KissSource::KissSource(std::unique_ptr<KissLink> link, KissSourceOptions options)
    : LinkSource(std::move(link), "KISS", "KISS TNC", options) {}

bool KissSource::Begin(KissLink&, const KissWakeup&, std::string&) {
  // The TNC is only listened to: nothing to say first.
  decoder_.Reset();
  return true;
}

LinkSource::Decoded KissSource::Decode(ByteView bytes, std::size_t& position, FrameRecord& frame, std::string&) {
  while (position < bytes.size()) {
    const KissDecoder::Event event = decoder_.Push(bytes[position++]);
    if (event == KissDecoder::Event::Malformed) {
      ReportMalformed(MalformedReason(decoder_.LastDrop()), decoder_.Dropped());
    } else if (event == KissDecoder::Event::Frame && decoder_.Command() != kKissDataFrame) {
      CountKissCommand();
    } else if (event == KissDecoder::Event::Frame) {
      const Ax25DecodeResult result = RawToFrameRecord(decoder_.Payload(), Links(), std::chrono::system_clock::now(),
                                                       frame, decoder_.Port(), Clock());
      if (result == Ax25DecodeResult::Ok) return Decoded::Frame;
      ReportMalformed(MalformedReason(result), decoder_.Payload());
    }
  }
  return Decoded::NeedBytes;
}

}  // namespace qw
