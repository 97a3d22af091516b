#pragma once
// The PACSAT broadcast frame display (PID 0xBB, and 0xBD shown the same way). The
// information field of such a frame:
//
//   offset 0  flags: version in bits 2-3, 0x20 = the frame holds the file's last byte
//          1  file ID (4 bytes, little-endian)
//          5  file type
//          6  offset of the data in the file (3 bytes, little-endian)
//          9  data (count - 11 bytes)
//   count - 2 CRC-16 check bytes, high byte first
//
// One line with ID, offset and length, a second one when the CRC does not match, then
// the body: a summary of the file header for the first piece of a file (offset 0),
// otherwise the data as text when ShowBCBody is on.

#include "decode/DecodeContext.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

// Fixed part of a broadcast frame: 9 bytes before the data, 2 check bytes after it.
inline constexpr std::size_t kBroadcastHeadLength = 9;
inline constexpr std::size_t kBroadcastMinLength = 11;
inline constexpr std::uint8_t kBroadcastLastFlag = 0x20;

// Writes the frame; the caller has ended the header line before and ends the last
// line after. A frame shorter than 11 bytes shows the label with a note and a dump of
// what there is.
void ShowBroadcastFrame(DecodeContext& ctx, ByteView info);

// The summary of the file header at the start of `data` (the data of an offset-0 frame):
// ID, body offset and size, addresses, BID and the title on a second line; a header that
// does not end within the bytes gets a third line "[Fortsetzung folgt]".
ShortText FormatFileInfo(ByteView data);

}  // namespace qw
