#include "decode/Rspf.h"

#include "decode/Display.h"
#include "support/Numbers.h"

namespace qw {
namespace {

// A byte of 0x2C starts a new line of numbers.
constexpr std::uint8_t kLineStarter = 0x2C;
constexpr std::uint16_t kNumberWidth = 4;

}  // namespace

RspfPacket DecodeRspf(ByteView payload) {
  RspfPacket packet;
  packet.bytes = payload;
  packet.headerThere = payload.Has(0, 2);
  packet.version = payload[0];
  packet.type = payload[1];
  return packet;
}

void ShowRspf(DecodeContext& ctx, const RspfPacket& packet) {
  ConsoleOutput& out = ctx.out;
  const ByteView payload = packet.bytes;
  out.LineEnd();
  for (std::size_t i = 0; i < payload.size(); ++i) {
    if (payload[i] == kLineStarter) out.LineEnd();
    out.Write(WordToTextWidth(payload[i], kNumberWidth));
  }
  out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
  out.LineEnd();
  ShowText(ctx, payload, LineEnds::Break);
}

void ShowRspf(DecodeContext& ctx, ByteView payload) { ShowRspf(ctx, DecodeRspf(payload)); }

}  // namespace qw
