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
constexpr std::uint8_t kNewestFlag = 0x40;

constexpr std::string_view kLabel = "░░BC-Dir░"_cp;

ShortText FrameText(ByteView info) {
  const std::uint8_t flags = info[kFlags];
  const auto pieceLength = static_cast<std::int32_t>(info.size() - kDirectoryMinLength);
  ShortText text(kLabel);
  text += "Ver.";
  text += LongToText(BroadcastVersion(flags));
  text += " ID:";
  text += HexLong(info.Le32(kFileId));
  text += " offset:";
  text += UnsignedToText(info.Le32(kOffset));
  text += " Len:";
  text += LongToText(pieceLength);
  if (flags & kBroadcastLastFlag) text += "  LAST";
  if (flags & kNewestFlag) text += "  NEUESTE";
  // The times are the seconds count of the rest of the program (signed, no time zone).
  text += "\r\n t_old:";
  text += SecondsText(static_cast<std::int32_t>(info.Le32(kOldTime)));
  text += " t_new:";
  text += SecondsText(static_cast<std::int32_t>(info.Le32(kNewTime)));
  return text;
}

}  // namespace

void ShowDirectoryBroadcast(DecodeContext& ctx, ByteView info) {
  if (info.size() < kDirectoryMinLength) {
    ShowShortBroadcast(ctx, kLabel, info);
    return;
  }
  const ByteView piece = info.Sub(kDirectoryHeadLength, info.size() - kDirectoryMinLength);
  ShowBroadcastPiece(ctx, FrameText(info), info, piece, info.Le32(kOffset) == 0);
}

}  // namespace qw
