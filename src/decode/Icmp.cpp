#include "decode/Icmp.h"

#include <array>
#include <string_view>

#include "decode/Display.h"
#include "decode/Ip.h"
#include "decode/IpNotes.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::size_t kIcmpHeaderLength = 8;

enum class Then { Nothing, EchoPart, ReturnedDatagram };

struct IcmpType {
  std::uint8_t type;
  std::string_view text;
  Then then;
};

constexpr std::uint8_t kDestinationUnreachable = 3;

constexpr std::array<IcmpType, 12> kIcmpTypes = {{
    {8, "Echo request (ping)", Then::EchoPart},
    {0, "Echo Reply (ping-reply)", Then::EchoPart},
    {4, " Source-Quench", Then::ReturnedDatagram},
    {5, "Redirect", Then::Nothing},
    {11, "Time Exceed", Then::Nothing},
    {12, "Param Prob", Then::Nothing},
    {13, "Timestamp", Then::Nothing},
    {14, "Time Reply", Then::Nothing},
    {15, "Info Request", Then::Nothing},
    {16, "Info Reply", Then::Nothing},
    {17, "Adress Mask Request", Then::Nothing},
    {18, "Adress Mask Reply", Then::Nothing},
}};

// Destination unreachable, by code.
constexpr std::array<std::string_view, 9> kUnreachableCodes = {{
    "Network unreachable",
    "Host unreachable",
    "Protocol unreachable",
    "Port unreachable",
    "Fragm.needed but DF set",
    "Source route failed",
    "Dest.Network unknown",
    "Dest.Host unknown",
    "Source Host isolated",
}};

void WriteEchoPart(DecodeContext& ctx, ByteView message) {
  ShortText text = " id:";
  text += HexWord(message.Be16(4));
  text += " seq:";
  text += HexWord(message.Be16(6));
  ctx.out.Write(text);
  ctx.out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
  ctx.out.LineEnd();
  HexDump(ctx, message.Sub(kIcmpHeaderLength));
}

void WriteReturnedDatagram(DecodeContext& ctx, ByteView message) {
  ctx.out.Write(", dropped datagram was (part):");
  ctx.out.LineEnd();
  const ByteView returned = message.Sub(kIcmpHeaderLength);
  if (ctx.nesting >= kMaxReturnedDatagramNesting) {
    HexDump(ctx, returned);
    return;
  }
  ++ctx.nesting;
  ShowIp(ctx, returned);
  --ctx.nesting;
}

}  // namespace

void ShowIcmp(DecodeContext& ctx, ByteView message) {
  ConsoleOutput& out = ctx.out;
  if (message.size() < kIcmpHeaderLength) {
    ShowHeaderIncomplete(ctx, message);
    return;
  }
  const std::uint8_t type = message[0];
  const std::uint8_t code = message[1];

  if (type == kDestinationUnreachable) {
    if (code < kUnreachableCodes.size()) {
      out.Write(kUnreachableCodes[code]);
    } else {
      ShortText text = "[other:";
      text += HexByte(code);
      out.Write(text);
    }
    WriteReturnedDatagram(ctx, message);
    return;
  }

  for (const IcmpType& entry : kIcmpTypes) {
    if (entry.type != type) continue;
    out.Write(entry.text);
    if (entry.then == Then::EchoPart) WriteEchoPart(ctx, message);
    if (entry.then == Then::ReturnedDatagram) WriteReturnedDatagram(ctx, message);
    return;
  }

  ShortText text = "-Unknown type-0x0";
  text += HexByte(type);
  text += " Code:";
  text += HexByte(code);
  text += " chksum:";
  text += WordToText(message.Be16(2));
  out.Write(text);
}

}  // namespace qw
