#include "decode/BroadcastFrame.h"

#include <cstdint>

#include "checksum/Crc16.h"
#include "decode/Display.h"
#include "decode/IpNotes.h"
#include "decode/MessageHeader.h"
#include "decode/PacsatHeader.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::size_t kFlags = 0;
constexpr std::size_t kFileId = 1;
constexpr std::size_t kFileType = 5;
constexpr std::size_t kOffsetLow = 6;
constexpr std::size_t kOffsetHigh = 8;
constexpr std::size_t kMaxDataText = 255;

constexpr std::string_view kLabel = "░░BC░░░"_cp;

std::int32_t PieceOffset(ByteView info) {
  return static_cast<std::int32_t>(info.Le16(kOffsetLow) + 65536 * std::int32_t{info[kOffsetHigh]});
}

ShortText FrameText(ByteView info) {
  const std::uint8_t flags = info[kFlags];
  const auto dataLength = static_cast<std::int32_t>(info.size()) - static_cast<std::int32_t>(kBroadcastMinLength);
  ShortText text(kLabel);
  text += "Ver.";
  text += LongToText(BroadcastVersion(flags));
  text += " Typ:";
  text += LongToText(info[kFileType]);
  text += " ID:";
  text += HexLong(info.Le32(kFileId));
  text += " offset:";
  text += LongToText(PieceOffset(info));
  text += " Len:";
  text += LongToText(dataLength);
  if (flags & kBroadcastLastFlag) text += "  LAST";
  return text;
}

}  // namespace

ShortText BroadcastCrcText(ByteView info) {
  ShortText text;
  const std::uint16_t crc = Crc16(0, info);
  if (crc != 0 && info.size() >= 2) {
    text += "\r\n FEHLER FRAME CRC ";
    text += HexByte(info[info.size() - 2]);
    text += HexByte(info[info.size() - 1]);
    text += ' ';
    text += HexWord(crc);
  }
  return text;
}

void ShowShortBroadcast(DecodeContext& ctx, std::string_view label, ByteView info) {
  ctx.out.SetTextAttr(ctx.settings.Farbe_Header_BC);
  ctx.out.Write(label);
  ctx.out.Write(kHeaderIncomplete);
  if (info.empty()) return;
  ctx.out.LineEnd();
  HexDump(ctx, info);
}

void ShowBroadcastPiece(DecodeContext& ctx, const ShortText& frameText, ByteView info, ByteView data,
                        bool summary) {
  const bool showBody = summary || ctx.settings.ShowBCBody;
  ctx.out.SetTextAttr(ctx.settings.Farbe_Header_BC);
  ctx.out.Write(frameText + BroadcastCrcText(info));
  if (!showBody) return;
  if (summary) {
    const ShortText body = FormatFileInfo(data);
    ctx.out.LineEnd();
    ShowText(ctx, ByteView(body.View()), true);
  } else {
    ctx.out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
    ctx.out.LineEnd();
    ShowText(ctx, data.First(kMaxDataText), true);
  }
}

ShortText FormatFileInfo(ByteView data) {
  MessageHeader header;
  const bool ended = ParsePacsatHeader(data, header);
  ShortText text("░░DateiInfo░░ ID:"_cp);
  text += HexLong(static_cast<std::uint32_t>(header.fileNumber));
  text += " Länge:"_cp;
  text += WordToText(header.bodyOffset);
  text += '/';
  text += LongToText(header.fileSize);
  text += "  ";
  text += header.destination;
  text += " @ ";
  text += header.atBbs;
  text += "  ";
  text += header.source;
  text += "  $";
  text += header.bid;
  text += "\r\n  \"";
  text += header.title;
  text += '"';
  if (!ended) text += "\r\n[Fortsetzung folgt]";
  return text;
}

void ShowBroadcastFrame(DecodeContext& ctx, ByteView info) {
  if (info.size() < kBroadcastMinLength) {
    ShowShortBroadcast(ctx, kLabel, info);
    return;
  }
  const ByteView data = info.Sub(kBroadcastHeadLength, info.size() - kBroadcastMinLength);
  ShowBroadcastPiece(ctx, FrameText(info), info, data, PieceOffset(info) == 0);
}

}  // namespace qw
