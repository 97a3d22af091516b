#pragma once
// An RSPF packet (IP protocol 73) and its display: its bytes as decimal numbers, then as
// text.

#include <cstdint>

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

struct RspfPacket {
  ByteView bytes;            // the packet as received
  bool headerThere = false;  // version and type arrived
  std::uint8_t version = 0;
  std::uint8_t type = 0;
};

RspfPacket DecodeRspf(ByteView payload);

// Shows the packet in the colour current on entry, then as text in Farbe_Other_textdata.
void ShowRspf(DecodeContext& ctx, const RspfPacket& packet);
void ShowRspf(DecodeContext& ctx, ByteView payload);

}  // namespace qw
