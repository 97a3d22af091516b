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

constexpr std::size_t kMinHeaderLength = TcpSegment::kFixedLength;
constexpr std::size_t kDataOffsetByte = 12;
constexpr std::size_t kFlagsByte = 13;

struct FlagText {
  std::uint8_t bit;
  std::string_view text;
};

constexpr std::array<FlagText, 4> kFlagTexts = {{
    {TcpSegment::kFin, " FIN"},
    {TcpSegment::kSyn, " SYN"},
    {TcpSegment::kRst, " RST"},
    {TcpSegment::kPsh, " PSH"},
}};

// A convers host-to-host message: "/", 0xFF, 0x80, "CMSG", then two words and the text.
constexpr std::string_view kConversMessage =
    "\x2F\xFF\x80"
    "CMSG";
// How much of the payload the convers test looks at (one text).
constexpr std::size_t kConversTextLength = ShortText::kCapacity;

ShortText PortsText(const TcpSegment& segment) {
  ShortText text = "Ports:";
  text += WordToText(segment.sourcePort);
  text += "»"_cp;
  text += WordToText(segment.destinationPort);
  return text;
}

// The header line behind "░░TCP░░", for ShowTCPIPHeader on. False when the header is
// not complete: then the segment has been dumped and nothing more is shown.
bool WriteHeaderLine(DecodeContext& ctx, const TcpSegment& segment) {
  ConsoleOutput& out = ctx.out;
  ShortText line;
  // The ports are written only when both arrived.
  if (segment.portsThere) line = PortsText(segment);
  if (!segment.headerThere) {
    out.Write(line);
    ShowHeaderIncomplete(ctx, segment.bytes);
    return false;
  }
  const std::uint8_t flags = segment.flags;
  if (segment.headerLength != kMinHeaderLength) {
    line += " TcpLen:";
    line += WordToText(static_cast<std::uint16_t>(segment.headerLength));
  }
  line += " seq:";
  line += HexLong(segment.sequence);
  if (flags & TcpSegment::kAck) {
    line += " ack:";
    line += HexLong(segment.acknowledgement);
  }
  for (const FlagText& flag : kFlagTexts)
    if (flags & flag.bit) line += flag.text;
  line += " Wind.:";
  line += HexWord(segment.window);
  if (flags & TcpSegment::kUrg) {
    line += " Urg.P.:";
    line += HexWord(segment.urgentPointer);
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

TcpSegment DecodeTcp(ByteView bytes) {
  TcpSegment segment;
  segment.bytes = bytes;
  // A segment too short to hold the header length is taken as all header.
  segment.headerLength = bytes.Has(kDataOffsetByte) ? (bytes[kDataOffsetByte] >> 4) * 4u : kMinHeaderLength;
  segment.portsThere = bytes.Has(0, 4);
  segment.headerThere = bytes.size() >= kMinHeaderLength && segment.headerLength >= kMinHeaderLength;
  segment.sourcePort = bytes.Be16(0);
  segment.destinationPort = bytes.Be16(2);
  segment.sequence = bytes.Be32(4);
  segment.acknowledgement = bytes.Be32(8);
  segment.flags = bytes[kFlagsByte];
  segment.window = bytes.Be16(14);
  segment.urgentPointer = bytes.Be16(18);
  return segment;
}

void ShowTcp(DecodeContext& ctx, const TcpSegment& segment) {
  ConsoleOutput& out = ctx.out;
  const std::size_t headerLength = segment.headerLength;
  if (ctx.settings.ShowTCPIPHeader && !WriteHeaderLine(ctx, segment)) return;

  if (headerLength > kMinHeaderLength) {
    out.LineEnd();
    out.Write("░░Options░"_cp);
    HexDump(ctx, segment.Options());
    // The header length reaches past the received bytes: say so below the dump.
    if (headerLength > segment.bytes.size()) out.Write(kHeaderIncomplete);
  }
  if (segment.bytes.size() <= headerLength) return;

  const std::uint16_t sourcePort = segment.sourcePort;
  const std::uint16_t destinationPort = segment.destinationPort;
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

  const ByteView payload = segment.Payload();
  if (IsConversPort(servicePort) && WriteConversMessage(ctx, payload)) return;
  out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
  ShowText(ctx, payload, LineEnds::Break);
}

void ShowTcp(DecodeContext& ctx, ByteView segment) { ShowTcp(ctx, DecodeTcp(segment)); }

}  // namespace qw
