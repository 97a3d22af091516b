#pragma once
// The two display primitives every decoder ends in: bytes as text with visible
// control characters, and bytes as a hexadecimal and character dump.

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// Longest information field ShowText shows; a longer one gets a one-line notice instead.
inline constexpr std::size_t kMaxTextLength = 1200;

// Writes the bytes as CP850 text; control characters appear as marks in colour
// Farbe_Text_Ctrlchar (CR as a small square, LF as J, 0xFF as "-", others as c + 0x40).
// With `breakLines` a CR or LF starts a new line before the next printable byte. Bytes
// that are valid UTF-8 (and not all ASCII) are shown as their characters instead, unless
// ShowUTF8 is off.
void ShowText(DecodeContext& ctx, ByteView data, bool breakLines);

// Writes a dump: 16 bytes a line as upper-case hex pairs, then the characters
// (bytes below 0x20 as "."), in colour Farbe_Dump_Hex or the one given. Always ends
// the last line; the colour in force before is put back.
void HexDump(DecodeContext& ctx, ByteView data);
void HexDump(DecodeContext& ctx, ByteView data, std::uint8_t colour);

}  // namespace qw
