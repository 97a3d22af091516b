#include "decode/Arp.h"

#include "decode/IpAddress.h"
#include "decode/IpNotes.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::uint16_t kHardwareAx25 = 3;
constexpr std::uint8_t kOpRequest = 1;
constexpr std::uint8_t kOpReply = 2;

// Fixed part read for every packet: hardware type, protocol type, opcode.
constexpr std::size_t kFixedLength = 8;
// The whole AX.25 packet: fixed part, then 7 + 4 bytes for each of sender and target.
constexpr std::size_t kAx25Length = 30;
constexpr std::size_t kSenderHardware = 8;
constexpr std::size_t kSenderIp = 15;
constexpr std::size_t kTargetHardware = 19;
constexpr std::size_t kTargetIp = 26;
constexpr std::size_t kCallsignCharacters = 6;

// CR LF, " [", the address, "], " and the six callsign characters (shifted back; the
// SSID byte is not shown, trailing blanks stay).
void AppendStation(ShortText& text, ByteView packet, std::size_t hardware, std::size_t ip) {
  text += "\r\n [";
  AppendIpAddress(text, packet.Sub(ip, 4));
  text += "], ";
  for (std::size_t i = 0; i < kCallsignCharacters; ++i)
    text.AppendByte(static_cast<std::uint8_t>(packet[hardware + i] >> 1));
}

}  // namespace

ShortText FormatArp(ByteView packet) {
  ShortText text = "░ARP░"_cp;
  if (packet.size() < kFixedLength) {
    text += kHeaderIncomplete;
    return text;
  }
  const std::uint16_t hardware = packet.Be16(0);
  text += "  HW:";
  if (hardware == kHardwareAx25)
    text += " AX25";
  else
    text += WordToText(hardware);
  text += " Prot:";
  text += WordToText(packet.Be16(2));
  text += "  Opcode:";
  const std::uint8_t op = packet[7];
  if (op == kOpRequest)
    text += "request";
  else if (op == kOpReply)
    text += "reply";
  else
    text += WordToText(packet.Be16(6));

  if (hardware != kHardwareAx25) return text;
  if (packet.size() < kAx25Length) {
    text += kRestMissing;
    return text;
  }
  AppendStation(text, packet, kSenderHardware, kSenderIp);
  AppendStation(text, packet, kTargetHardware, kTargetIp);
  return text;
}

void ShowArp(DecodeContext& ctx, ByteView packet) {
  ctx.out.SetTextAttr(ctx.settings.Farbe_Header_ARP);
  ctx.out.Write(FormatArp(packet));
}

}  // namespace qw
