#pragma once
// An ARP packet (PID 0xCD) decoded into ArpPacket, and its text. For AX.25 hardware
// (type 3) the text has three lines, joined by CR LF: the packet kind, then sender and
// target IP address and callsign.

#include <array>
#include <cstddef>
#include <cstdint>

#include "decode/DecodeContext.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

inline constexpr std::uint16_t kArpHardwareAx25 = 3;

struct ArpStation {
  std::array<std::uint8_t, 4> ip{};
  std::array<char, 6> call{};  // the six callsign characters, shifted back; blanks stay
  std::uint8_t ssid = 0;
};

struct ArpPacket {
  bool complete = false;  // hardware type, protocol type and opcode arrived
  std::uint16_t hardware = 0;
  std::uint16_t protocol = 0;
  std::uint16_t opcode = 0;
  bool stationsThere = false;  // AX.25 hardware and all 30 bytes arrived
  ArpStation sender;
  ArpStation target;
};

// Reads only inside `packet`.
ArpPacket DecodeArp(ByteView packet);

// The ARP text; a packet too short for a field ends the text with a note instead of it.
ShortText FormatArp(const ArpPacket& packet);
ShortText FormatArp(ByteView packet);

// Writes FormatArp in colour Farbe_Header_ARP.
void ShowArp(DecodeContext& ctx, const ArpPacket& packet);
void ShowArp(DecodeContext& ctx, ByteView packet);

}  // namespace qw
