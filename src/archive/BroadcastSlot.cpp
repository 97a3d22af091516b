#include "archive/BroadcastSlot.h"

#include <algorithm>

namespace qw {
namespace {

constexpr std::size_t kPieceOffsetAt = 0;
constexpr std::size_t kPieceLengthAt = 4;
constexpr std::size_t kFileIdAt = 8;
constexpr std::size_t kLastPieceAt = 12;
constexpr std::size_t kSenderCallAt = 13;
constexpr std::size_t kBasePathAt = 22;
constexpr std::size_t kRangeCountAt = 103;
constexpr std::size_t kRangesAt = 105;
constexpr std::size_t kRangeSize = 8;
static_assert(kRangesAt + BcSlot::kMaxRanges * kRangeSize == BcSlot::kRecordSize);
static_assert(kBasePathAt - kSenderCallAt == BcSlot::kSenderCallRoom + 1);
static_assert(kRangeCountAt - kBasePathAt == BcSlot::kBasePathRoom + 1);

void PutLe32(BcSlot::Record& record, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) record[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutText(BcSlot::Record& record, std::size_t at, const ShortText& text, std::size_t room) {
  const std::size_t length = std::min(text.Length(), room);
  record[at] = static_cast<std::uint8_t>(length);
  for (std::size_t i = 0; i < length; ++i) record[at + 1 + i] = text.ByteAt(i);
}

ShortText GetText(ByteView bytes, std::size_t at, std::size_t room) {
  const std::size_t length = std::min<std::size_t>(bytes[at], room);
  return ShortText(bytes.Sub(at + 1, length).Chars());
}

}  // namespace

void BcSlot::EnterPiece(std::int32_t offset, std::int32_t length) {
  if (length <= 0) return;
  // Wide arithmetic: the ranges may come from a damaged state file.
  const std::int64_t first = offset;
  const std::int64_t last = first + length - 1;
  std::size_t k = 0;
  // The first range that does not lie wholly before the piece with a gap.
  while (k < rangeCount && std::int64_t{ranges[k].end} + 1 < first) ++k;

  if (k < rangeCount && last + 1 >= ranges[k].start) {
    // The piece touches or overlaps range k: widen it, then take in the ranges that
    // it now reaches.
    ranges[k].start = static_cast<std::int32_t>(std::min<std::int64_t>(ranges[k].start, first));
    ranges[k].end = static_cast<std::int32_t>(std::max<std::int64_t>(ranges[k].end, last));
    const int number = static_cast<int>(k) + 1;
    while (MergeRanges(number, number + 1)) {
    }
    return;
  }
  // A gap on both sides: a new range at k, when there is room for it.
  if (rangeCount >= kMaxRanges) return;
  for (std::size_t i = rangeCount; i > k; --i) ranges[i] = ranges[i - 1];
  ranges[k] = BcRange{offset, static_cast<std::int32_t>(last)};
  ++rangeCount;
}

bool BcSlot::MergeRanges(int first, int second) {
  if (first < 1 || second <= first || second > rangeCount) return false;
  BcRange& a = ranges[static_cast<std::size_t>(first - 1)];
  const BcRange& b = ranges[static_cast<std::size_t>(second - 1)];
  if (std::int64_t{a.end} + 1 < b.start) return false;
  a.end = std::max(a.end, b.end);
  for (std::size_t i = static_cast<std::size_t>(second); i < rangeCount; ++i) ranges[i - 1] = ranges[i];
  --rangeCount;
  ranges[rangeCount] = BcRange{};
  return true;
}

BcSlot::Record BcSlot::ToRecord() const {
  Record record{};
  PutLe32(record, kPieceOffsetAt, static_cast<std::uint32_t>(pieceOffset));
  PutLe32(record, kPieceLengthAt, static_cast<std::uint32_t>(pieceLength));
  PutLe32(record, kFileIdAt, fileId);
  record[kLastPieceAt] = lastPiece ? 1 : 0;
  PutText(record, kSenderCallAt, senderCall, kSenderCallRoom);
  PutText(record, kBasePathAt, basePath, kBasePathRoom);
  const std::uint16_t count = std::min<std::uint16_t>(rangeCount, kMaxRanges);
  record[kRangeCountAt] = static_cast<std::uint8_t>(count & 0xFF);
  record[kRangeCountAt + 1] = static_cast<std::uint8_t>(count >> 8);
  for (std::size_t i = 0; i < count; ++i) {
    PutLe32(record, kRangesAt + i * kRangeSize, static_cast<std::uint32_t>(ranges[i].start));
    PutLe32(record, kRangesAt + i * kRangeSize + 4, static_cast<std::uint32_t>(ranges[i].end));
  }
  return record;
}

bool BcSlot::FromRecord(ByteView bytes, BcSlot& slot) {
  slot = BcSlot{};
  if (!bytes.Has(0, kRecordSize)) return false;
  slot.pieceOffset = static_cast<std::int32_t>(bytes.Le32(kPieceOffsetAt));
  slot.pieceLength = static_cast<std::int32_t>(bytes.Le32(kPieceLengthAt));
  slot.fileId = bytes.Le32(kFileIdAt);
  slot.lastPiece = bytes[kLastPieceAt] != 0;
  slot.senderCall = GetText(bytes, kSenderCallAt, kSenderCallRoom);
  slot.basePath = GetText(bytes, kBasePathAt, kBasePathRoom);
  slot.rangeCount = std::min<std::uint16_t>(bytes.Le16(kRangeCountAt), kMaxRanges);
  for (std::size_t i = 0; i < slot.rangeCount; ++i) {
    slot.ranges[i].start = static_cast<std::int32_t>(bytes.Le32(kRangesAt + i * kRangeSize));
    slot.ranges[i].end = static_cast<std::int32_t>(bytes.Le32(kRangesAt + i * kRangeSize + 4));
  }
  return true;
}

}  // namespace qw
