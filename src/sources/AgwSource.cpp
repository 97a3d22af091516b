#include "sources/AgwSource.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "ax25/RawFrame.h"
#include "sources/MalformedReason.h"

namespace qw {
namespace {

// The header's port prefix takes KISS port numbers, 0 to 15.
constexpr std::uint8_t kHighestPort = 15;

}  // namespace

AgwSource::AgwSource(std::unique_ptr<KissLink> link, LinkSourceOptions options)
    : LinkSource(std::move(link), "AGW", "AGWPE server", options) {}

bool AgwSource::Begin(KissLink& link, const KissWakeup& wakeup, std::string& reason) {
  decoder_.Reset();
  const auto ask = EncodeAgwHeader(0, kAgwAskRawFrames, 0);
  return link.Write(ask, wakeup, reason);
}

bool AgwSource::TakeRawFrame(FrameRecord& frame) {
  const ByteView data = decoder_.Data();
  // The first byte is the KISS-like byte before the frame; the header names the port.
  const ByteView raw = data.empty() ? data : data.Sub(1);
  const std::uint8_t port = std::min(decoder_.Port(), kHighestPort);
  const Ax25DecodeResult result =
      RawToFrameRecord(raw, Links(), std::chrono::system_clock::now(), frame, port, Clock());
  if (result == Ax25DecodeResult::Ok) return true;
  ReportMalformed(MalformedReason(result), raw);
  return false;
}

LinkSource::Decoded AgwSource::Decode(ByteView bytes, std::size_t& position, FrameRecord& frame, std::string& reason) {
  while (position < bytes.size()) {
    switch (decoder_.Push(bytes[position++])) {
      case AgwDecoder::Event::None: break;
      case AgwDecoder::Event::Frame:
        if (decoder_.Kind() == kAgwRawFrame && TakeRawFrame(frame)) return Decoded::Frame;
        break;
      case AgwDecoder::Event::TooLong:
        if (decoder_.Kind() == kAgwRawFrame) ReportMalformed(kFrameTooLong, decoder_.Data());
        break;
      case AgwDecoder::Event::BadLength:
        reason = "data length " + std::to_string(decoder_.DataLength()) + " out of step";
        return Decoded::Broken;
    }
  }
  return Decoded::NeedBytes;
}

}  // namespace qw
