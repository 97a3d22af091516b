#include "decode/Icmp.h"

#include <array>
#include <string_view>

#include "decode/Display.h"
#include "decode/Ip.h"
#include "decode/IpNotes.h"
#include "support/Numbers.h"

namespace qw {
namespace {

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

void WriteEchoPart(DecodeContext& ctx, const IcmpMessage& message) {
  ShortText text = " id:";
  text += HexWord(message.echoId);
  text += " seq:";
  text += HexWord(message.echoSequence);
  ctx.out.Write(text);
  ctx.out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
  ctx.out.LineEnd();
  HexDump(ctx, message.Body());
}

void WriteReturnedDatagram(DecodeContext& ctx, const IcmpMessage& message) {
  ctx.out.Write(", dropped datagram was (part):");
  ctx.out.LineEnd();
  const ByteView returned = message.Body();
  if (ctx.nesting >= kMaxReturnedDatagramNesting) {
    HexDump(ctx, returned);
    return;
  }
  ++ctx.nesting;
  ShowIp(ctx, returned);
  --ctx.nesting;
}

}  // namespace

IcmpMessage DecodeIcmp(ByteView bytes) {
  IcmpMessage message;
  message.bytes = bytes;
  message.complete = bytes.size() >= IcmpMessage::kHeaderLength;
  if (!message.complete) return message;
  message.type = bytes[0];
  message.code = bytes[1];
  message.checksum = bytes.Be16(2);
  message.echoId = bytes.Be16(4);
  message.echoSequence = bytes.Be16(6);
  return message;
}

void ShowIcmp(DecodeContext& ctx, const IcmpMessage& message) {
  ConsoleOutput& out = ctx.out;
  if (!message.complete) {
    ShowHeaderIncomplete(ctx, message.bytes);
    return;
  }
  const std::uint8_t type = message.type;
  const std::uint8_t code = message.code;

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
  text += WordToText(message.checksum);
  out.Write(text);
}

void ShowIcmp(DecodeContext& ctx, ByteView message) { ShowIcmp(ctx, DecodeIcmp(message)); }

}  // namespace qw
