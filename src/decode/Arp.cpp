#include "decode/Arp.h"

#include "decode/IpAddress.h"
#include "decode/IpNotes.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {
namespace {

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

ArpStation StationAt(ByteView packet, std::size_t hardware, std::size_t ip) {
  ArpStation station;
  for (std::size_t i = 0; i < station.ip.size(); ++i) station.ip[i] = packet[ip + i];
  for (std::size_t i = 0; i < kCallsignCharacters; ++i) station.call[i] = static_cast<char>(packet[hardware + i] >> 1);
  station.ssid = static_cast<std::uint8_t>((packet[hardware + kCallsignCharacters] >> 1) & 0x0F);
  return station;
}

// CR LF, " [", the address, "], " and the six callsign characters (the SSID is not shown).
void AppendStation(ShortText& text, const ArpStation& station) {
  text += "\r\n [";
  AppendIpAddress(text, ByteView(station.ip.data(), station.ip.size()));
  text += "], ";
  text.Append(station.call.data(), station.call.size());
}

}  // namespace

ArpPacket DecodeArp(ByteView bytes) {
  ArpPacket packet;
  packet.complete = bytes.size() >= kFixedLength;
  if (!packet.complete) return packet;
  packet.hardware = bytes.Be16(0);
  packet.protocol = bytes.Be16(2);
  packet.opcode = bytes.Be16(6);
  packet.stationsThere = packet.hardware == kArpHardwareAx25 && bytes.size() >= kAx25Length;
  if (!packet.stationsThere) return packet;
  packet.sender = StationAt(bytes, kSenderHardware, kSenderIp);
  packet.target = StationAt(bytes, kTargetHardware, kTargetIp);
  return packet;
}

ShortText FormatArp(ByteView packet) { return FormatArp(DecodeArp(packet)); }

ShortText FormatArp(const ArpPacket& packet) {
  ShortText text = "░ARP░"_cp;
  if (!packet.complete) {
    text += kHeaderIncomplete;
    return text;
  }
  text += "  HW:";
  if (packet.hardware == kArpHardwareAx25)
    text += " AX25";
  else
    text += WordToText(packet.hardware);
  text += " Prot:";
  text += WordToText(packet.protocol);
  text += "  Opcode:";
  // The display names the opcode by its low byte.
  const std::uint8_t op = static_cast<std::uint8_t>(packet.opcode & 0xFF);
  if (op == kOpRequest)
    text += "request";
  else if (op == kOpReply)
    text += "reply";
  else
    text += WordToText(packet.opcode);

  if (packet.hardware != kArpHardwareAx25) return text;
  if (!packet.stationsThere) {
    text += kRestMissing;
    return text;
  }
  AppendStation(text, packet.sender);
  AppendStation(text, packet.target);
  return text;
}

void ShowArp(DecodeContext& ctx, const ArpPacket& packet) {
  ctx.out.SetTextAttr(ctx.settings.Farbe_Header_ARP);
  ctx.out.Write(FormatArp(packet));
}

void ShowArp(DecodeContext& ctx, ByteView packet) { ShowArp(ctx, DecodeArp(packet)); }

}  // namespace qw
