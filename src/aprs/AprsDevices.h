#pragma once
// The device that sent an APRS packet: from the destination address (the "tocall",
// e.g. APDW16 for Direwolf) or from the marks a Mic-E comment carries. The table is
// built from the public APRS device identification list (data/aprs-devices.tsv).

#include <cstddef>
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

// The marks a Mic-E comment (the bytes after the symbol) carries besides the user's
// text: the type code before it (` and ' of the newer devices, > and ] of the Kenwood
// radios) and the device's mark at its end, with the device they name.
struct AprsMicEMarks {
  ShortText device;       // "vendor model", empty when the marks name none
  std::size_t lead = 0;   // bytes of the type code at the start
  std::size_t trail = 0;  // bytes of the device mark at the end
};
AprsMicEMarks MicEMarks(ByteView comment);

}  // namespace qw
