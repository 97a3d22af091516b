#pragma once
// The PACSAT broadcast frame display (PID 0xBB). The information field of such a frame:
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

#include <cstdint>
#include <string_view>

#include "decode/DecodeContext.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

// Fixed part of a broadcast frame: 9 bytes before the data, 2 check bytes after it.
inline constexpr std::size_t kBroadcastHeadLength = 9;
inline constexpr std::size_t kBroadcastMinLength = 11;
inline constexpr std::uint8_t kBroadcastLastFlag = 0x20;

// The protocol version in bits 2-3 of the flags (file and directory broadcasts alike).
constexpr int BroadcastVersion(std::uint8_t flags) { return (flags & 0x0C) >> 2; }

// Writes the frame; the caller has ended the header line before and ends the last
// line after. A frame shorter than 11 bytes shows the label with a note and a dump of
// what there is.
void ShowBroadcastFrame(DecodeContext& ctx, ByteView info);

// The summary of the file header at the start of `data` (the data of an offset-0 frame):
// ID, body offset and size, addresses, BID and the title on a second line; a header that
// does not end within the bytes gets a third line "[Fortsetzung folgt]".
ShortText FormatFileInfo(ByteView data);

// What the file and the directory broadcast displays share.
// Empty when the CRC-16 over the whole information field (check bytes included) is 0;
// otherwise a second line " FEHLER FRAME CRC " with the stored and the computed check.
ShortText BroadcastCrcText(ByteView info);
// A frame without room for its fixed fields: the label, the note, a dump of the bytes.
void ShowShortBroadcast(DecodeContext& ctx, std::string_view label, ByteView info);
// Writes `frameText` and the CRC note in Farbe_Header_BC, then the body: the summary of
// the file header in `data` when `summary` is set, else (with ShowBCBody on) the first
// 255 bytes of `data` as text in Farbe_Other_textdata.
void ShowBroadcastPiece(DecodeContext& ctx, const ShortText& frameText, ByteView info, ByteView data, bool summary);

}  // namespace qw
