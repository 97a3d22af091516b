#include "decode/Ip.h"

#include <array>
#include <string_view>

#include "decode/Display.h"
#include "decode/Icmp.h"
#include "decode/IpAddress.h"
#include "decode/IpNotes.h"
#include "decode/Rspf.h"
#include "decode/Tcp.h"
#include "decode/Udp.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::size_t kMinHeaderLength = 20;

constexpr std::uint16_t kDontFragment = 0x4000;
constexpr std::uint16_t kMoreFragments = 0x2000;
constexpr std::uint16_t kOffsetMask = 0x1FFF;

constexpr std::uint8_t kProtocolIcmp = 1;
constexpr std::uint8_t kProtocolTcp = 6;
constexpr std::uint8_t kProtocolUdp = 17;
constexpr std::uint8_t kProtocolLan = 63;
constexpr std::uint8_t kProtocolRspf = 73;

struct ProtocolLabel {
  std::uint8_t protocol;
  std::string_view label;
};

constexpr std::array<ProtocolLabel, 5> kProtocolLabels = {{
    {kProtocolIcmp, "░░ICMP░"_cp},
    {kProtocolTcp, "░░TCP░░"_cp},
    {kProtocolUdp, "░░UDP░░"_cp},
    {kProtocolRspf, "░░RSPF░"_cp},
    {kProtocolLan, "░░LAN░"_cp},
}};

struct TosFlag {
  std::uint8_t bit;
  std::string_view text;
};

// Type-of-service flags in the order they are written (the spellings are the display's).
constexpr std::array<TosFlag, 4> kTosFlags = {{
    {0x10, " minDelay"},
    {0x08, " maxThroghput"},
    {0x04, " maxReliability"},
    {0x02, " minMonetary cost"},
}};

ShortText LabelOf(std::uint8_t protocol) {
  for (const ProtocolLabel& entry : kProtocolLabels)
    if (entry.protocol == protocol) return ShortText(entry.label);
  ShortText label = "░░<"_cp;
  label += WordToText(protocol);
  label += ">░"_cp;
  return label;
}

// The detailed header line (and the fragment line), for ShowTCPIPHeader on. `data` holds
// at least the 20 fixed header bytes.
void WriteHeaderLines(DecodeContext& ctx, ByteView data, std::size_t headerLength) {
  ConsoleOutput& out = ctx.out;
  const std::uint16_t totalLength = data.Be16(2);
  const std::uint16_t fragmentField = data.Be16(6);

  ShortText line = "[";
  AppendIpAddress(line, data.Sub(12, 4));
  line += "]»["_cp;
  AppendIpAddress(line, data.Sub(16, 4));
  line += "] totLen:";
  line += WordToText(totalLength);
  line += " ttl:";
  line += WordToText(data[8]);
  if (fragmentField & kDontFragment) line += " DF";
  out.Write(line);

  if (headerLength > kMinHeaderLength) {
    line = " HeaderLen:";
    line += WordToText(static_cast<std::uint16_t>(headerLength));
    line += " opt:$";
    out.Write(line);
    // Only the option bytes that arrived; the dump ends its own lines.
    HexDump(ctx, data.Sub(kMinHeaderLength, headerLength - kMinHeaderLength));
  }

  line.Clear();
  if (data.size() < totalLength) line += " [SPLIT]";
  if (fragmentField & kMoreFragments) line += " MF";
  const std::uint8_t tos = data[1];
  if (tos != 0) {
    line += " Prio:";
    line += WordToText(static_cast<std::uint16_t>(tos >> 5));
    for (const TosFlag& flag : kTosFlags)
      if (tos & flag.bit) line += flag.text;
  }
  out.Write(line);
  out.LineEnd();

  if (fragmentField & kMoreFragments) {
    line = "░░Frag░░id/off: "_cp;
    line += HexWord(data.Be16(4));
    line += '/';
    line += WordToText(static_cast<std::uint16_t>((fragmentField & kOffsetMask) * 8u));
    out.Write(line);
    out.LineEnd();
  }
}

}  // namespace

void ShowIp(DecodeContext& ctx, ByteView data) {
  ConsoleOutput& out = ctx.out;
  out.SetTextAttr(ctx.settings.Farbe_Header_IP);
  out.Write("░░IP░░░"_cp);
  if (data.empty() || (data[0] >> 4) != 4) return;

  const std::size_t headerLength = (data[0] & 0x0Fu) * 4u;
  // Without the 20 fixed bytes (or with a header length below them) nothing is known
  // about the protocol or where the payload starts: show the bytes as they are.
  if (data.size() < kMinHeaderLength || headerLength < kMinHeaderLength) {
    ShowHeaderIncomplete(ctx, data);
    return;
  }

  const std::uint16_t totalLength = data.Be16(2);
  const std::uint16_t fragmentField = data.Be16(6);
  const bool moreFragments = (fragmentField & kMoreFragments) != 0;
  const std::size_t fragmentOffset = (fragmentField & kOffsetMask) * 8u;
  const std::uint8_t protocol = data[9];

  if (ctx.settings.ShowTCPIPHeader) WriteHeaderLines(ctx, data, headerLength);
  out.Write(LabelOf(protocol));

  // The options run past the received bytes: there is no payload to show.
  if (headerLength > data.size()) {
    out.Write(kHeaderIncomplete);
    return;
  }

  if (moreFragments && fragmentOffset != 0) {
    // A middle fragment: its bytes continue an inner header shown in an earlier frame.
    out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
    ShowText(ctx, data.Sub(headerLength), true);
    return;
  }

  // The payload covers what both the frame and the total length cover (possibly nothing).
  const std::size_t announced = totalLength > headerLength ? totalLength - headerLength : 0;
  const ByteView payload = data.Sub(headerLength, announced);
  switch (protocol) {
    case kProtocolTcp:
      ShowTcp(ctx, payload);
      break;
    case kProtocolRspf:
      ShowRspf(ctx, payload);
      break;
    case kProtocolIcmp:
      ShowIcmp(ctx, payload);
      break;
    case kProtocolUdp:
      ShowUdp(ctx, payload);
      break;
    default:
      out.SetTextAttr(ctx.settings.Farbe_Header_IP);
      ShowText(ctx, data.Sub(headerLength), false);
      break;
  }
}

}  // namespace qw
