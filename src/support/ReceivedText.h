#pragma once
// Received text for the screen, whose bytes are CP850: text that is well-formed UTF-8
// (APRS 1.2 allows it, and many stations send it) is shown as its characters, each as
// its CP850 byte where code page 850 has one and as kNoCp850Glyph where not; any other
// text is CP850 already and stays as it is. (The JSON output reads the same rule the
// other way: valid UTF-8 as it is, other bytes as CP850.)

#include <string_view>

#include "support/ShortText.h"

namespace qw {

// What stands for a character that CP850 lacks.
inline constexpr char kNoCp850Glyph = '?';

// The CP850 form of `received` (at most 255 bytes kept).
ShortText ReceivedTextToCp850(std::string_view received);

}  // namespace qw
