#include "ax25/AgwFraming.h"

namespace qw {
namespace {

constexpr std::size_t kKind = 4;
constexpr std::size_t kDataLength = 28;

}  // namespace

AgwDecoder::Event AgwDecoder::Push(std::uint8_t byte) {
  if (headerFilled_ < kAgwHeaderLength) {
    header_[headerFilled_++] = byte;
    if (headerFilled_ < kAgwHeaderLength) return Event::None;
    dataLength_ = ByteView(header_.data(), header_.size()).Le32(kDataLength);
    received_ = 0;
    kept_ = 0;
    if (dataLength_ > kMaxDataLength) return Event::BadLength;
    return dataLength_ == 0 ? Complete() : Event::None;
  }
  if (kept_ < data_.size()) data_[kept_++] = byte;
  ++received_;
  return received_ == dataLength_ ? Complete() : Event::None;
}

AgwDecoder::Event AgwDecoder::Complete() {
  headerFilled_ = 0;
  return dataLength_ > kMaxData ? Event::TooLong : Event::Frame;
}

void AgwDecoder::Reset() {
  headerFilled_ = 0;
  dataLength_ = 0;
  received_ = 0;
  kept_ = 0;
}

std::array<std::uint8_t, kAgwHeaderLength> EncodeAgwHeader(std::uint8_t port, char kind, std::uint32_t dataLength) {
  std::array<std::uint8_t, kAgwHeaderLength> header{};
  header[0] = port;
  header[kKind] = static_cast<std::uint8_t>(kind);
  for (std::size_t i = 0; i < 4; ++i) header[kDataLength + i] = static_cast<std::uint8_t>(dataLength >> (8 * i));
  return header;
}

}  // namespace qw
