#include "decode/Udp.h"

#include "decode/Display.h"
#include "decode/Dns.h"
#include "decode/IpNotes.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::size_t kUdpHeaderLength = 8;
constexpr std::uint16_t kPortFsp = 21;
constexpr std::uint16_t kPortDns = 53;

}  // namespace

void ShowUdp(DecodeContext& ctx, ByteView datagram) {
  ConsoleOutput& out = ctx.out;
  ShortText line;
  if (datagram.Has(0, 4)) {
    line = "Ports:";
    line += WordToText(datagram.Be16(0));
    line += "»"_cp;
    line += WordToText(datagram.Be16(2));
  }
  if (datagram.size() < kUdpHeaderLength) {
    out.Write(line);
    ShowHeaderIncomplete(ctx, datagram);
    return;
  }
  const std::uint16_t sourcePort = datagram.Be16(0);
  const std::uint16_t destinationPort = datagram.Be16(2);
  const std::uint16_t udpLength = datagram.Be16(4);
  line += " Len:";
  line += WordToText(udpLength);
  out.Write(line);
  out.LineEnd();

  // The UDP length bounds the data when it is usable (it counts the 8 header bytes);
  // bytes behind it are padding, not data.
  const ByteView data = udpLength >= kUdpHeaderLength
                            ? datagram.Sub(kUdpHeaderLength, udpLength - kUdpHeaderLength)
                            : datagram.Sub(kUdpHeaderLength);
  if (sourcePort == kPortFsp || destinationPort == kPortFsp) {
    out.Write("░░FSP░░"_cp);
    out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
    ShowText(ctx, data, false);
  } else if (sourcePort == kPortDns || destinationPort == kPortDns) {
    ShowDns(ctx, data);
  } else {
    HexDump(ctx, data);
  }
}

}  // namespace qw
