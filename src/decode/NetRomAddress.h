#pragma once
// The 7-byte AX.25 address fields that NET/ROM packets and NODES broadcasts carry:
// six callsign characters shifted left by one bit (blank-padded), then a byte whose
// bits 1-4 hold the SSID.

#include <cstddef>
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

}  // namespace qw
