#include "decode/DirectoryBroadcast.h"

#include <cstdint>
#include <string_view>

#include "decode/BroadcastFrame.h"
#include "platform/Cp850.h"
#include "support/DateTime.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::size_t kFlags = 0;
constexpr std::size_t kFileId = 1;
constexpr std::size_t kOffset = 5;
constexpr std::size_t kOldTime = 9;
constexpr std::size_t kNewTime = 13;

constexpr std::string_view kLabel = "░░BC-Dir░"_cp;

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
  ShowBroadcastPiece(ctx, kLabel, frame, FrameText);
}

}  // namespace qw
