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
#include "decode/MessageHeader.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

// Fixed part of a broadcast frame: 9 bytes before the data, 2 check bytes after it.
inline constexpr std::size_t kBroadcastHeadLength = 9;
inline constexpr std::size_t kBroadcastMinLength = 11;
inline constexpr std::uint8_t kBroadcastLastFlag = 0x20;

// The protocol version in bits 2-3 of the flags (file and directory broadcasts alike).
constexpr int BroadcastVersion(std::uint8_t flags) { return (flags & 0x0C) >> 2; }

// A file (PID 0xBB) or directory (PID 0xBD, DirectoryBroadcast.h) broadcast frame,
// decoded.
struct PacsatBroadcast {
  enum class Kind : std::uint8_t { File, Directory };
  Kind kind = Kind::File;
  ByteView info;          // the information field as received
  bool complete = false;  // the fixed fields and the check bytes arrived
  std::uint8_t flags = 0;
  std::uint32_t fileId = 0;
  std::uint8_t fileType = 0;  // file broadcasts
  std::uint32_t offset = 0;   // of the piece in the file (in the file header, for the directory)
  std::uint32_t oldTime = 0;  // directory broadcasts: t_old and t_new, seconds since 1970
  std::uint32_t newTime = 0;
  ByteView data;                   // the piece
  std::uint16_t crcRemainder = 0;  // the CRC-16 over the whole field, check bytes included: 0 when intact
  // The first piece (offset 0) starts with the file header: parsed, and whether its end
  // item came within the piece.
  bool summary = false;
  MessageHeader header;
  bool headerEnded = false;

  int Version() const { return BroadcastVersion(flags); }
  bool Last() const { return (flags & kBroadcastLastFlag) != 0; }
  bool CrcOk() const { return crcRemainder == 0; }
};

PacsatBroadcast DecodeFileBroadcast(ByteView info);

// Writes the frame; the caller has ended the header line before and ends the last
// line after. A frame shorter than 11 bytes shows the label with a note and a dump of
// what there is.
void ShowBroadcastFrame(DecodeContext& ctx, const PacsatBroadcast& frame);
void ShowBroadcastFrame(DecodeContext& ctx, ByteView info);

// The summary of a file header (the start of an offset-0 piece): ID, body offset and
// size, addresses, BID and the title on a second line; a header that did not end within
// the bytes gets a third line "[Fortsetzung folgt]".
ShortText FormatFileInfo(const MessageHeader& header, bool ended);
ShortText FormatFileInfo(ByteView data);

// What the file and the directory broadcast displays and decoders share.
// Fills the CRC and the file header summary of `frame` from its info and data.
void DecodeBroadcastCheckAndSummary(PacsatBroadcast& frame);
// Empty when the CRC-16 over the whole information field (check bytes included) is 0;
// otherwise a second line " FEHLER FRAME CRC " with the stored and the computed check.
ShortText BroadcastCrcText(const PacsatBroadcast& frame);
// A frame without room for its fixed fields: the label, the note, a dump of the bytes.
void ShowShortBroadcast(DecodeContext& ctx, std::string_view label, ByteView info);
// Writes `frameText` and the CRC note in Farbe_Header_BC, then the body: the summary of
// the file header for a first piece, else (with ShowBCBody on) the first 255 bytes of
// the piece as text in Farbe_Other_textdata. A frame without room for its fixed fields
// is shown as ShowShortBroadcast with `label`; `frameText` is only asked for otherwise.
template <typename FrameText>
void ShowBroadcastPiece(DecodeContext& ctx, std::string_view label, const PacsatBroadcast& frame, FrameText frameText);
void ShowBroadcastPiece(DecodeContext& ctx, const ShortText& frameText, const PacsatBroadcast& frame);

template <typename FrameText>
void ShowBroadcastPiece(DecodeContext& ctx, std::string_view label, const PacsatBroadcast& frame, FrameText frameText) {
  if (!frame.complete) {
    ShowShortBroadcast(ctx, label, frame.info);
    return;
  }
  ShowBroadcastPiece(ctx, frameText(frame), frame);
}

}  // namespace qw
