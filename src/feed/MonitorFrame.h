#pragma once
// One monitored frame as the terminal programs hand it on: the monitor header text and
// the information bytes. Every frame source yields these.

#include <array>
#include <cstddef>
#include <cstdint>

#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

struct MonitorFrame {
  static constexpr std::size_t kMaxInfo = 500;  // the pipeline's data buffer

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
    for (std::size_t i = 0; i < length; ++i) info[i] = bytes[i];
  }
  void SetRaw(ByteView bytes) {
    rawLength = static_cast<std::uint16_t>(bytes.size() < raw.size() ? bytes.size() : raw.size());
    for (std::size_t i = 0; i < rawLength; ++i) raw[i] = bytes[i];
  }
};

}  // namespace qw
