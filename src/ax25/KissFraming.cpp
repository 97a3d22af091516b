#include "ax25/KissFraming.h"

namespace qw {

KissDecoder::Event KissDecoder::Push(std::uint8_t byte) {
  switch (state_) {
    case State::Hunt:
    case State::Discard:
      if (byte == kKissFend) {
        state_ = State::Frame;
        length_ = 0;
      }
      return Event::None;
    case State::Frame:
      if (byte == kKissFend) {
        if (length_ == 0) return Event::None;  // FEND FEND: nothing between
        complete_ = length_;
        length_ = 0;
        return Event::Frame;
      }
      if (byte == kKissFesc) {
        state_ = State::Escape;
        return Event::None;
      }
      return Append(byte);
    case State::Escape:
      if (byte == kKissTfend) {
        state_ = State::Frame;
        return Append(kKissFend);
      }
      if (byte == kKissTfesc) {
        state_ = State::Frame;
        return Append(kKissFesc);
      }
      if (byte == kKissFend) {
        // The frame broke off inside an escape; this FEND begins the next one.
        Drop(DropReason::BadEscape);
        state_ = State::Frame;
        return Event::Malformed;
      }
      return Drop(DropReason::BadEscape);
  }
  return Event::None;
}

void KissDecoder::Reset() {
  state_ = State::Hunt;
  length_ = 0;
  complete_ = 0;
  dropped_ = 0;
}

KissDecoder::Event KissDecoder::Append(std::uint8_t byte) {
  if (length_ == bytes_.size()) return Drop(DropReason::TooLong);
  bytes_[length_++] = byte;
  return Event::None;
}

KissDecoder::Event KissDecoder::Drop(DropReason reason) {
  state_ = State::Discard;
  dropped_ = length_;
  dropReason_ = reason;
  length_ = 0;
  return Event::Malformed;
}

std::size_t EncodeKissFrame(std::uint8_t port, std::uint8_t command, ByteView data, std::span<std::uint8_t> out) {
  std::size_t n = 0;
  auto put = [&](std::uint8_t b) {
    if (n < out.size()) out[n] = b;
    ++n;
  };
  put(kKissFend);
  const auto commandByte = static_cast<std::uint8_t>((port & 0x0F) << 4 | (command & 0x0F));
  for (std::size_t i = 0; i <= data.size(); ++i) {
    const std::uint8_t b = i == 0 ? commandByte : data[i - 1];
    if (b == kKissFend) {
      put(kKissFesc);
      put(kKissTfend);
    } else if (b == kKissFesc) {
      put(kKissFesc);
      put(kKissTfesc);
    } else {
      put(b);
    }
  }
  put(kKissFend);
  return n <= out.size() ? n : 0;
}

}  // namespace qw
