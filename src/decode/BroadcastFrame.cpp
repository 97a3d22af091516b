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

ShortText FrameText(const PacsatBroadcast& frame) {
  const auto dataLength = static_cast<std::int32_t>(frame.data.size());
  ShortText text(kLabel);
  text += "Ver.";
  text += LongToText(frame.Version());
  text += " Typ:";
  text += LongToText(frame.fileType);
  text += " ID:";
  text += HexLong(frame.fileId);
  text += " offset:";
  text += LongToText(static_cast<std::int32_t>(frame.offset));
  text += " Len:";
  text += LongToText(dataLength);
  if (frame.Last()) text += "  LAST";
  return text;
}

}  // namespace

void DecodeBroadcastCheckAndSummary(PacsatBroadcast& frame) {
  frame.crcRemainder = Crc16(0, frame.info);
  frame.summary = frame.offset == 0;
  if (frame.summary) frame.headerEnded = ParsePacsatHeader(frame.data, frame.header);
}

ShortText BroadcastCrcText(const PacsatBroadcast& frame) {
  ShortText text;
  const ByteView info = frame.info;
  const std::uint16_t crc = frame.crcRemainder;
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

void ShowBroadcastPiece(DecodeContext& ctx, const ShortText& frameText, const PacsatBroadcast& frame) {
  const bool showBody = frame.summary || ctx.settings.ShowBCBody;
  ctx.out.SetTextAttr(ctx.settings.Farbe_Header_BC);
  ctx.out.Write(frameText + BroadcastCrcText(frame));
  if (!showBody) return;
  if (frame.summary) {
    const ShortText body = FormatFileInfo(frame.header, frame.headerEnded);
    ctx.out.LineEnd();
    ShowText(ctx, ByteView(body.View()), LineEnds::Break);
  } else {
    ctx.out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
    ctx.out.LineEnd();
    ShowText(ctx, frame.data.First(kMaxDataText), LineEnds::Break);
  }
}

ShortText FormatFileInfo(ByteView data) {
  MessageHeader header;
  const bool ended = ParsePacsatHeader(data, header);
  return FormatFileInfo(header, ended);
}

ShortText FormatFileInfo(const MessageHeader& header, bool ended) {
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

PacsatBroadcast DecodeFileBroadcast(ByteView info) {
  PacsatBroadcast frame;
  frame.kind = PacsatBroadcast::Kind::File;
  frame.info = info;
  frame.complete = info.size() >= kBroadcastMinLength;
  if (!frame.complete) return frame;
  frame.flags = info[kFlags];
  frame.fileId = info.Le32(kFileId);
  frame.fileType = info[kFileType];
  frame.offset = static_cast<std::uint32_t>(info.Le16(kOffsetLow) + 65536u * info[kOffsetHigh]);
  frame.data = info.Sub(kBroadcastHeadLength, info.size() - kBroadcastMinLength);
  DecodeBroadcastCheckAndSummary(frame);
  return frame;
}

void ShowBroadcastFrame(DecodeContext& ctx, ByteView info) { ShowBroadcastFrame(ctx, DecodeFileBroadcast(info)); }

void ShowBroadcastFrame(DecodeContext& ctx, const PacsatBroadcast& frame) {
  ShowBroadcastPiece(ctx, kLabel, frame, FrameText);
}

}  // namespace qw
