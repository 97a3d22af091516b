#include "decode/Udp.h"

#include "decode/Display.h"
#include "decode/Dns.h"
#include "decode/IpNotes.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::uint16_t kPortFsp = 21;
constexpr std::uint16_t kPortDns = 53;

}  // namespace

UdpDatagram::Content UdpDatagram::Carries() const {
  if (sourcePort == kPortFsp || destinationPort == kPortFsp) return Content::Fsp;
  if (sourcePort == kPortDns || destinationPort == kPortDns) return Content::Dns;
  return Content::Other;
}

UdpDatagram DecodeUdp(ByteView bytes) {
  UdpDatagram datagram;
  datagram.bytes = bytes;
  datagram.portsThere = bytes.Has(0, 4);
  datagram.complete = bytes.size() >= UdpDatagram::kHeaderLength;
  datagram.sourcePort = bytes.Be16(0);
  datagram.destinationPort = bytes.Be16(2);
  datagram.length = bytes.Be16(4);
  return datagram;
}

void ShowUdp(DecodeContext& ctx, const UdpDatagram& datagram, const DnsMessage* dns) {
  ConsoleOutput& out = ctx.out;
  ShortText line;
  if (datagram.portsThere) {
    line = "Ports:";
    line += WordToText(datagram.sourcePort);
    line += "»"_cp;
    line += WordToText(datagram.destinationPort);
  }
  if (!datagram.complete) {
    out.Write(line);
    ShowHeaderIncomplete(ctx, datagram.bytes);
    return;
  }
  line += " Len:";
  line += WordToText(datagram.length);
  out.Write(line);
  out.LineEnd();

  const ByteView data = datagram.Data();
  switch (datagram.Carries()) {
    case UdpDatagram::Content::Fsp:
      out.Write("░░FSP░░"_cp);
      out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
      ShowText(ctx, data, LineEnds::MarkOnly);
      break;
    case UdpDatagram::Content::Dns: ShowDns(ctx, dns != nullptr ? *dns : DecodeDns(data)); break;
    case UdpDatagram::Content::Other: HexDump(ctx, data); break;
  }
}

void ShowUdp(DecodeContext& ctx, ByteView datagram) { ShowUdp(ctx, DecodeUdp(datagram), nullptr); }

}  // namespace qw
