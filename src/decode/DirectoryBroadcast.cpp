#include "decode/DirectoryBroadcast.h"

#include <cstdint>
#include <string_view>

#include "decode/BroadcastFrame.h"
#include "decode/Display.h"
#include "platform/Cp850.h"
#include "support/DateTime.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace qw {
namespace {

constexpr std::size_t kFlags = 0;
constexpr std::size_t kFileId = 1;
constexpr std::size_t kOffset = 5;
constexpr std::size_t kOldTime = 9;
constexpr std::size_t kNewTime = 13;

constexpr std::string_view kLabel = "░░BC-Dir░"_cp;
// As much of a later piece as is shown as text.
constexpr std::size_t kMaxPieceText = 255;

ShortText FrameText(const PacsatBroadcast& frame) {
  const auto pieceLength = static_cast<std::int32_t>(frame.data.size());
  ShortText text(kLabel);
  text += "Ver.";
  text += LongToText(frame.Version());
  text += " ID:";
  text += HexLong(frame.fileId);
  text += " offset:";
  text += UnsignedToText(frame.offset);
  text += " Len:";
  text += LongToText(pieceLength);
  if (frame.Last()) text += "  LAST";
  if (frame.flags & kDirectoryNewestFlag) text += "  NEUESTE";
  // The times are the seconds count of the rest of the program (signed, no time zone).
  text += "\r\n t_old:";
  text += SecondsText(static_cast<std::int32_t>(frame.oldTime));
  text += " t_new:";
  text += SecondsText(static_cast<std::int32_t>(frame.newTime));
  return text;
}

// A name item without the blanks or NULs that pad it.
std::string_view Unpadded(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

// A time of the file header, when it holds one.
void AppendTime(ShortText& line, std::string_view name, std::int32_t seconds) {
  if (seconds == 0) return;
  line += name;
  line += SecondsText(seconds);
}

// What a directory entry says of its file beyond the summary: its name and its times.
// Empty when the header piece holds none of them.
ShortText FileLine(const MessageHeader& header) {
  ShortText line;
  if (!header.fileName.Empty() || !header.fileExt.Empty()) {
    line += "  Datei:";
    line += Unpadded(header.fileName.View());
    if (!Unpadded(header.fileExt.View()).empty()) {
      line += '.';
      line += Unpadded(header.fileExt.View());
    }
  }
  AppendTime(line, "  erstellt:", header.createTime);
  AppendTime(line, "  geändert:"_cp, header.lastModified);
  AppendTime(line, "  hochgeladen:", header.uploadTime);
  AppendTime(line, "  verfällt:"_cp, header.expireTime);
  return line;
}

// The piece of a file header: the summary of a first piece, with the file's name and
// times below it; a later piece as text when it is text, else as a dump.
void ShowPiece(DecodeContext& ctx, const PacsatBroadcast& frame) {
  ctx.out.LineEnd();
  if (frame.summary) {
    ShowText(ctx, ByteView(FormatFileInfo(frame.header, frame.headerEnded).View()), true);
    if (const ShortText line = FileLine(frame.header); !line.Empty()) {
      ctx.out.LineEnd();
      ShowText(ctx, ByteView(line.View()), false);
    }
  } else if (LooksLikeTextByContent(frame.data)) {
    ctx.out.SetTextAttr(ctx.settings.Farbe_Other_textdata);
    ShowText(ctx, frame.data.First(kMaxPieceText), true);
  } else {
    HexDump(ctx, frame.data);
  }
}

}  // namespace

PacsatBroadcast DecodeDirectoryBroadcast(ByteView info) {
  PacsatBroadcast frame;
  frame.kind = PacsatBroadcast::Kind::Directory;
  frame.info = info;
  frame.complete = info.size() >= kDirectoryMinLength;
  if (!frame.complete) return frame;
  frame.flags = info[kFlags];
  frame.fileId = info.Le32(kFileId);
  frame.offset = info.Le32(kOffset);
  frame.oldTime = info.Le32(kOldTime);
  frame.newTime = info.Le32(kNewTime);
  frame.data = info.Sub(kDirectoryHeadLength, info.size() - kDirectoryMinLength);
  DecodeBroadcastCheckAndSummary(frame);
  return frame;
}

void ShowDirectoryBroadcast(DecodeContext& ctx, ByteView info) {
  ShowDirectoryBroadcast(ctx, DecodeDirectoryBroadcast(info));
}

void ShowDirectoryBroadcast(DecodeContext& ctx, const PacsatBroadcast& frame) {
  if (!frame.complete) {
    ShowShortBroadcast(ctx, kLabel, frame.info);
    return;
  }
  ctx.out.SetTextAttr(ctx.settings.Farbe_Header_BC);
  ctx.out.Write(FrameText(frame) + BroadcastCrcText(frame));
  if (frame.summary || ctx.settings.ShowBCBody) ShowPiece(ctx, frame);
}

}  // namespace qw
