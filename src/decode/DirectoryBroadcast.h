#pragma once
// The PACSAT directory broadcast display (PID 0xBD): a server's file headers, sent
// piece by piece so that every station keeps the server's directory. The information
// field of such a frame (little-endian fields):
//
//   offset 0  flags: version in bits 2-3, 0x20 = the frame holds the header's last
//             byte, 0x40 = the file is the newest on the server
//          1  file ID (4 bytes)
//          5  offset of the piece within the file header (4 bytes)
//          9  t_old (4 bytes, seconds since 1970)
//         13  t_new (4 bytes, seconds since 1970): no other file on the server was
//             uploaded between t_old and t_new
//         17  the piece of the file header (count - 19 bytes)
//   count - 2 CRC-16 check bytes, high byte first
//
// One line with ID, offset and length, a line with the two times, a line more when the
// CRC does not match, then the body: the summary of the file header for the first piece
// (offset 0) as for a file broadcast, with a line of the file's name and times when the
// piece holds them; later pieces (with ShowBCBody on) as text when they are text, else
// (the binary items of a header) as a dump. Directory frames are only shown; they are no file pieces, and the
// broadcast reception never sees them.

#include "decode/BroadcastFrame.h"
#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

inline constexpr std::size_t kDirectoryHeadLength = 17;
inline constexpr std::size_t kDirectoryMinLength = 19;

inline constexpr std::uint8_t kDirectoryNewestFlag = 0x40;

PacsatBroadcast DecodeDirectoryBroadcast(ByteView info);

// Writes the frame; the caller has ended the header line before and ends the last line
// after. A frame shorter than 19 bytes shows the label with a note and a dump.
void ShowDirectoryBroadcast(DecodeContext& ctx, const PacsatBroadcast& frame);
void ShowDirectoryBroadcast(DecodeContext& ctx, ByteView info);

}  // namespace qw
