#pragma once
// One monitored frame as the terminal programs hand it on: the monitor header text and
// the information bytes. Every frame source yields these.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "decode/FrameLimits.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

struct MonitorFrame {
  static constexpr std::size_t kMaxInfo = kMaxInfoLength;

  ShortText header;
  std::array<std::uint8_t, kMaxInfo> info{};
  std::uint16_t length = 0;
  // The raw AX.25 frame (addresses to the end of the information field) when the
  // source has one; empty for sources that deliver header texts (replay files).
  std::array<std::uint8_t, 600> raw{};
  std::uint16_t rawLength = 0;

  ByteView Info() const { return ByteView(info.data(), length); }
  ByteView Raw() const { return ByteView(raw.data(), rawLength); }
  void SetInfo(ByteView bytes) {
    length = static_cast<std::uint16_t>(bytes.size() < kMaxInfo ? bytes.size() : kMaxInfo);
    std::copy_n(bytes.data(), length, info.data());
  }
  void SetRaw(ByteView bytes) {
    rawLength = static_cast<std::uint16_t>(bytes.size() < raw.size() ? bytes.size() : raw.size());
    std::copy_n(bytes.data(), rawLength, raw.data());
  }
};

}  // namespace qw
