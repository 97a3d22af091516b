#include "decode/Ip.h"

#include <array>
#include <string_view>

#include "decode/Display.h"
#include "decode/Icmp.h"
#include "decode/IpAddress.h"
#include "decode/IpLayers.h"
#include "decode/IpNotes.h"
#include "decode/Rspf.h"
#include "decode/Tcp.h"
#include "decode/Udp.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::uint16_t kDontFragment = 0x4000;
constexpr std::uint16_t kMoreFragments = 0x2000;
constexpr std::uint16_t kOffsetMask = 0x1FFF;

constexpr std::uint8_t kProtocolLan = 63;

struct ProtocolLabel {
  std::uint8_t protocol;
  std::string_view label;
};

constexpr std::array<ProtocolLabel, 5> kProtocolLabels = {{
    {IpDatagram::kProtocolIcmp, "░░ICMP░"_cp},
    {IpDatagram::kProtocolTcp, "░░TCP░░"_cp},
    {IpDatagram::kProtocolUdp, "░░UDP░░"_cp},
    {IpDatagram::kProtocolRspf, "░░RSPF░"_cp},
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

void AppendAddress(ShortText& text, const IpAddressBytes& address) {
  AppendIpAddress(text, ByteView(address.data(), address.size()));
}

// The detailed header line (and the fragment line), for ShowTCPIPHeader on.
void WriteHeaderLines(DecodeContext& ctx, const IpDatagram& ip) {
  ConsoleOutput& out = ctx.out;
  ShortText line = "[";
  AppendAddress(line, ip.source);
  line += "]»["_cp;
  AppendAddress(line, ip.destination);
  line += "] totLen:";
  line += WordToText(ip.totalLength);
  line += " ttl:";
  line += WordToText(ip.ttl);
  if (ip.dontFragment) line += " DF";
  out.Write(line);

  if (ip.headerLength > IpDatagram::kFixedLength) {
    line = " HeaderLen:";
    line += WordToText(static_cast<std::uint16_t>(ip.headerLength));
    line += " opt:$";
    out.Write(line);
    // Only the option bytes that arrived; the dump ends its own lines.
    HexDump(ctx, ip.Options());
  }

  line.Clear();
  if (ip.Split()) line += " [SPLIT]";
  if (ip.moreFragments) line += " MF";
  if (ip.tos != 0) {
    line += " Prio:";
    line += WordToText(static_cast<std::uint16_t>(ip.tos >> 5));
    for (const TosFlag& flag : kTosFlags)
      if (ip.tos & flag.bit) line += flag.text;
  }
  out.Write(line);
  out.LineEnd();

  if (ip.moreFragments) {
    line = "░░Frag░░id/off: "_cp;
    line += HexWord(ip.id);
    line += '/';
    line += WordToText(ip.fragmentOffset);
    out.Write(line);
    out.LineEnd();
  }
}

IpAddressBytes AddressAt(ByteView data, std::size_t offset) {
  IpAddressBytes address{};
  for (std::size_t i = 0; i < address.size(); ++i) address[i] = data[offset + i];
  return address;
}

}  // namespace

IpDatagram DecodeIp(ByteView data) {
  IpDatagram ip;
  ip.bytes = data;
  if (data.empty() || (data[0] >> 4) != 4) return ip;
  ip.headerLength = (data[0] & 0x0Fu) * 4u;
  // Without the 20 fixed bytes (or with a header length below them) nothing is known
  // about the protocol or where the payload starts.
  if (data.size() < IpDatagram::kFixedLength || ip.headerLength < IpDatagram::kFixedLength) {
    ip.form = IpDatagram::Form::ShortHeader;
    return ip;
  }
  ip.form = IpDatagram::Form::Header;
  ip.tos = data[1];
  ip.totalLength = data.Be16(2);
  ip.id = data.Be16(4);
  const std::uint16_t fragmentField = data.Be16(6);
  ip.dontFragment = (fragmentField & kDontFragment) != 0;
  ip.moreFragments = (fragmentField & kMoreFragments) != 0;
  ip.fragmentOffset = static_cast<std::uint16_t>((fragmentField & kOffsetMask) * 8u);
  ip.ttl = data[8];
  ip.protocol = data[9];
  ip.source = AddressAt(data, 12);
  ip.destination = AddressAt(data, 16);
  return ip;
}

IpLayers DecodeIpLayers(ByteView data) {
  IpLayers layers;
  layers.ip = DecodeIp(data);
  const IpDatagram& ip = layers.ip;
  if (!ip.PayloadStartsItsProtocol()) return layers;
  const ByteView payload = ip.Payload();
  switch (ip.protocol) {
    case IpDatagram::kProtocolTcp: layers.tcp = DecodeTcp(payload); break;
    case IpDatagram::kProtocolUdp:
      layers.udp = DecodeUdp(payload);
      if (layers.udp->complete && layers.udp->Carries() == UdpDatagram::Content::Dns)
        layers.dns = DecodeDns(layers.udp->Data());
      break;
    case IpDatagram::kProtocolIcmp:
      layers.icmp = DecodeIcmp(payload);
      if (layers.icmp->ReturnsDatagram()) layers.returned = DecodeReturnedDatagram(layers.icmp->Body());
      break;
    case IpDatagram::kProtocolRspf: layers.rspf = DecodeRspf(payload); break;
    default: break;
  }
  return layers;
}

ReturnedDatagram DecodeReturnedDatagram(ByteView data) {
  ReturnedDatagram returned;
  returned.ip = DecodeIp(data);
  const IpDatagram& ip = returned.ip;
  if (!ip.PayloadStartsItsProtocol()) return returned;
  const ByteView payload = ip.Payload();
  switch (ip.protocol) {
    case IpDatagram::kProtocolTcp: returned.tcp = DecodeTcp(payload); break;
    case IpDatagram::kProtocolUdp: returned.udp = DecodeUdp(payload); break;
    case IpDatagram::kProtocolIcmp: returned.icmp = DecodeIcmp(payload); break;
    default: break;
  }
  return returned;
}

void ShowIp(DecodeContext& ctx, ByteView data) { ShowIp(ctx, DecodeIpLayers(data)); }

void ShowIp(DecodeContext& ctx, const IpLayers& layers) {
  ConsoleOutput& out = ctx.out;
  const IpDatagram& ip = layers.ip;
  out.SetTextAttr(ctx.settings.Farbe_Header_IP);
  out.Write("░░IP░░░"_cp);
  if (ip.form == IpDatagram::Form::NotIpv4) return;
  // Nothing is known about the protocol or where the payload starts: show the bytes.
  if (ip.form == IpDatagram::Form::ShortHeader) {
    ShowHeaderIncomplete(ctx, ip.bytes);
    return;
  }

  if (ctx.settings.ShowTCPIPHeader) WriteHeaderLines(ctx, ip);
  out.Write(LabelOf(ip.protocol));

  if (ip.HeaderCut()) {
    out.Write(kHeaderIncomplete);
    return;
  }
  if (ip.MiddleFragment()) {
    out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
    ShowText(ctx, ip.AfterHeader(), true);
    return;
  }

  if (layers.tcp) {
    ShowTcp(ctx, *layers.tcp);
  } else if (layers.rspf) {
    ShowRspf(ctx, *layers.rspf);
  } else if (layers.icmp) {
    ShowIcmp(ctx, *layers.icmp);
  } else if (layers.udp) {
    ShowUdp(ctx, *layers.udp, layers.dns ? &*layers.dns : nullptr);
  } else {
    out.SetTextAttr(ctx.settings.Farbe_Header_IP);
    ShowText(ctx, ip.AfterHeader(), false);
  }
}

}  // namespace qw
