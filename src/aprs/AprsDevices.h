#pragma once
// The device that sent an APRS packet: from the destination address (the "tocall",
// e.g. APDW16 for Direwolf) or from the marks a Mic-E comment carries. The table is
// built from the public APRS device identification list (data/aprs-devices.tsv).

#include <string_view>

#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

enum class AprsDeviceKind : unsigned char { Tocall, MicESuffix, MicELegacy };

struct AprsDeviceEntry {
  AprsDeviceKind kind;
  std::string_view key;     // tocall pattern, Mic-E suffix or leading mark
  std::string_view second;  // the trailing mark of a legacy Mic-E device, or empty
  std::string_view vendor;  // CP850
  std::string_view model;   // CP850
};

// "vendor model" of the tocall's device; empty when the table has none. An SSID after
// '-' is ignored. Patterns: '?' any character, 'n' a digit, '*' anything after.
ShortText TocallDevice(std::string_view destination);

// "vendor model" from a Mic-E comment's marks (the bytes after the symbol).
ShortText MicEDevice(ByteView comment);

}  // namespace qw
