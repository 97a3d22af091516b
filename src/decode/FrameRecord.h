#pragma once
// FrameRecord: the parsed monitor header of one frame. The reader owns one and reuses it.

#include <cstdint>

#include "support/ShortText.h"

namespace qw {

inline constexpr std::int16_t NoPid = -1;

struct FrameRecord {
  std::uint8_t port = 1;
  ShortText toCall;
  ShortText fromCall;
  ShortText viaList;
  ShortText controlText;
  ShortText trailer;
  bool dama = false;
  std::int16_t pid = NoPid;
};

}  // namespace qw
