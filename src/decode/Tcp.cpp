#include "decode/Tcp.h"

#include <array>
#include <string_view>

#include "decode/Display.h"
#include "decode/IpNotes.h"
#include "decode/PortName.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace qw {
namespace {

constexpr std::size_t kMinHeaderLength = 20;
constexpr std::size_t kDataOffsetByte = 12;
constexpr std::size_t kFlagsByte = 13;

constexpr std::uint8_t kFin = 0x01;
constexpr std::uint8_t kSyn = 0x02;
constexpr std::uint8_t kRst = 0x04;
constexpr std::uint8_t kPsh = 0x08;
constexpr std::uint8_t kAck = 0x10;
constexpr std::uint8_t kUrg = 0x20;

struct FlagText {
  std::uint8_t bit;
  std::string_view text;
};

constexpr std::array<FlagText, 4> kFlagTexts = {{
    {kFin, " FIN"},
    {kSyn, " SYN"},
    {kRst, " RST"},
    {kPsh, " PSH"},
}};

// A convers host-to-host message: "/", 0xFF, 0x80, "CMSG", then two words and the text.
constexpr std::string_view kConversMessage = "\x2F\xFF\x80"
                                             "CMSG";
// How much of the payload the convers test looks at (one text).
constexpr std::size_t kConversTextLength = ShortText::kCapacity;

ShortText PortsText(ByteView segment) {
  ShortText text = "Ports:";
  text += WordToText(segment.Be16(0));
  text += "»"_cp;
  text += WordToText(segment.Be16(2));
  return text;
}

// The header line behind "░░TCP░░", for ShowTCPIPHeader on. False when the header is
// not complete: then the segment has been dumped and nothing more is shown.
bool WriteHeaderLine(DecodeContext& ctx, ByteView segment, std::size_t headerLength) {
  ConsoleOutput& out = ctx.out;
  ShortText line;
  // The ports are written only when both arrived.
  if (segment.Has(0, 4)) line = PortsText(segment);
  if (segment.size() < kMinHeaderLength || headerLength < kMinHeaderLength) {
    out.Write(line);
    ShowHeaderIncomplete(ctx, segment);
    return false;
  }
  const std::uint8_t flags = segment[kFlagsByte];
  if (headerLength != kMinHeaderLength) {
    line += " TcpLen:";
    line += WordToText(static_cast<std::uint16_t>(headerLength));
  }
  line += " seq:";
  line += HexLong(segment.Be32(4));
  if (flags & kAck) {
    line += " ack:";
    line += HexLong(segment.Be32(8));
  }
  for (const FlagText& flag : kFlagTexts)
    if (flags & flag.bit) line += flag.text;
  line += " Wind.:";
  line += HexWord(segment.Be16(14));
  if (flags & kUrg) {
    line += " Urg.P.:";
    line += HexWord(segment.Be16(18));
  }
  out.Write(line);
  return true;
}

// "<" second word ":" first word "> " and the rest of the message; false when the
// payload is not a convers host-to-host message.
bool WriteConversMessage(DecodeContext& ctx, ByteView payload) {
  const ShortText text(payload.First(kConversTextLength).Chars());
  if (!text.View().starts_with(kConversMessage)) return false;
  ShortText rest = text.Sub(kConversMessage.size());
  ShortText first;
  ShortText second;
  CutToken(rest, first);
  CutToken(rest, second);
  ShortText line = "<";
  line += second;
  line += ':';
  line += first;
  line += "> ";
  ctx.out.Write(line);
  ctx.out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
  ctx.out.Write(rest);
  return true;
}

}  // namespace

void ShowTcp(DecodeContext& ctx, ByteView segment) {
  ConsoleOutput& out = ctx.out;
  // A segment too short to hold the header length is taken as all header.
  const std::size_t headerLength =
      segment.Has(kDataOffsetByte) ? (segment[kDataOffsetByte] >> 4) * 4u : kMinHeaderLength;

  if (ctx.settings.ShowTCPIPHeader && !WriteHeaderLine(ctx, segment, headerLength)) return;

  if (headerLength > kMinHeaderLength) {
    out.LineEnd();
    out.Write("░░Options░"_cp);
    HexDump(ctx, segment.Sub(kMinHeaderLength, headerLength - kMinHeaderLength));
    // The header length reaches past the received bytes: say so below the dump.
    if (headerLength > segment.size()) out.Write(kHeaderIncomplete);
  }
  if (segment.size() <= headerLength) return;

  const std::uint16_t sourcePort = segment.Be16(0);
  const std::uint16_t destinationPort = segment.Be16(2);
  // The source port wins; the port that gave the name is the service port.
  std::uint16_t servicePort = sourcePort;
  ShortText name = PortName(sourcePort);
  if (name.Empty()) {
    servicePort = destinationPort;
    name = PortName(destinationPort);
  }

  out.LineEnd();
  if (!name.Empty()) {
    ShortText label = "░░"_cp;
    label += name;
    label += "░░"_cp;
    out.Write(label);
  }

  const ByteView payload = segment.Sub(headerLength);
  if (IsConversPort(servicePort) && WriteConversMessage(ctx, payload)) return;
  out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
  ShowText(ctx, payload, true);
}

}  // namespace qw
