#pragma once
// The fields of an AX.25 frame's header as numbers: the addresses, the frame type and
// command/response. The frame record carries them for every source; the AX.25 codec
// (ax25/Ax25Frame.h) reads and writes them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/ShortText.h"

namespace qw {

inline constexpr std::size_t kAx25AddressLength = 7;
inline constexpr std::size_t kAx25MaxDigipeaters = 8;
inline constexpr std::size_t kAx25CallLength = 6;

struct Ax25Address {
  std::array<char, kAx25CallLength> call{};  // without the padding blanks
  std::uint8_t callLength = 0;
  std::uint8_t ssid = 0;  // 0..15
  // Bit 7 of the SSID byte: the C bit of destination and source, the H bit ("has been
  // repeated") of a digipeater.
  bool flag = false;
  std::uint8_t reserved = 3;  // bits 5 and 6 of the SSID byte, as sent (normally both set)

  std::string_view Call() const { return std::string_view(call.data(), callLength); }
  friend bool operator==(const Ax25Address&, const Ax25Address&) = default;
};

// The reserved bits of an SSID byte (Ax25Address::reserved, bit 5 in the low bit): AX.25
// sets both; a DAMA master clears bit 5 of its source address and leaves bit 6 set.
inline constexpr std::uint8_t kAx25ReservedBits = 3;
inline constexpr std::uint8_t kAx25DamaReservedBits = 2;

// The characters of a callsign: letters and digits.
inline constexpr auto kAx25CallChars = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[static_cast<std::size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  return table;
}();
// A letter or digit: a character of a callsign.
inline bool IsAx25CallChar(char c) { return kAx25CallChars[static_cast<std::uint8_t>(c)]; }
// 1 to 6 letters or digits: a callsign AX.25 can carry.
bool IsValidAx25Call(std::string_view call);

// Reads "CALL" or "CALL-SSID" (SSID 0..15, callsign 1 to 6 letters or digits); the
// flag stays clear. False when the text is no such address.
bool ParseAx25Address(std::string_view text, Ax25Address& address);

// The address as the monitor header writes it: the callsign, and "-" and the SSID when
// the SSID is not 0.
ShortText Ax25AddressText(const Ax25Address& address);
// Appends that text.
void AppendAx25Address(ShortText& text, const Ax25Address& address);

enum class Ax25FrameType : std::uint8_t {
  I,
  RR,
  RNR,
  REJ,
  SREJ,
  SABM,
  SABME,
  DISC,
  DM,
  UA,
  FRMR,
  UI,
  XID,
  TEST,
  UnknownU,  // an unnumbered frame with a modifier AX.25 does not define
};

// I and S frames: the ones that carry N(R), and whose control field is two bytes long
// on a modulo-128 link.
bool IsNumberedType(Ax25FrameType type);

// The name of the frame type as the monitor header writes it ("I", "RR", "SABME" ...;
// "?" for UnknownU).
constexpr std::string_view Ax25FrameTypeName(Ax25FrameType type) {
  switch (type) {
    case Ax25FrameType::I: return "I";
    case Ax25FrameType::RR: return "RR";
    case Ax25FrameType::RNR: return "RNR";
    case Ax25FrameType::REJ: return "REJ";
    case Ax25FrameType::SREJ: return "SREJ";
    case Ax25FrameType::SABM: return "SABM";
    case Ax25FrameType::SABME: return "SABME";
    case Ax25FrameType::DISC: return "DISC";
    case Ax25FrameType::DM: return "DM";
    case Ax25FrameType::UA: return "UA";
    case Ax25FrameType::FRMR: return "FRMR";
    case Ax25FrameType::UI: return "UI";
    case Ax25FrameType::XID: return "XID";
    case Ax25FrameType::TEST: return "TEST";
    case Ax25FrameType::UnknownU: break;
  }
  return "?";
}
// The number of frame types (UnknownU is the last).
inline constexpr std::size_t kAx25FrameTypeCount = static_cast<std::size_t>(Ax25FrameType::UnknownU) + 1;

// Command or response from the C bits of destination and source (AX.25 v2). Both bits
// equal is the old v1 form, which does not tell.
enum class Ax25Role : std::uint8_t { Command, Response, Unknown };

}  // namespace qw
