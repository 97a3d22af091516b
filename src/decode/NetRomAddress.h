#pragma once
// The 7-byte AX.25 address fields that NET/ROM packets and NODES broadcasts carry:
// six callsign characters shifted left by one bit (blank-padded), then a byte whose
// bits 1-4 hold the SSID.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

inline constexpr std::size_t kNetRomAddressLength = 7;

// Written in place of a field that lies beyond the received bytes.
inline constexpr std::string_view kNetRomMissing = "<fehlt>";

// The address as text: the six characters shifted back; with an SSID other than 0 the
// trailing blanks are removed and "-" and the SSID appended, with SSID 0 the six
// characters stay as they are, trailing blanks included ("L3RTT "). Reads only the
// bytes `field` holds: a shorter field gives the characters it has and no SSID.
ShortText AddressCallsign(ByteView field);

// AddressCallsign kept in a few bytes (six characters, "-" and two SSID digits), for the
// decoded packets.
struct NetRomCall {
  std::array<char, 9> chars{};
  std::uint8_t length = 0;

  std::string_view Text() const { return std::string_view(chars.data(), length); }
  // Without the padding blanks that a call with SSID 0 keeps.
  std::string_view Trimmed() const {
    std::string_view text = Text();
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
  }
};

// AddressCallsign of `field`, which must be a whole address field.
NetRomCall NetRomCallAt(ByteView field);

}  // namespace qw
