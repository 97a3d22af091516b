#include "capture/ConnectionKey.h"

#include "support/Text.h"

namespace qw {

std::int32_t ConnectionKey(const ShortText& toCall, const ShortText& fromCall) {
  const std::size_t length = toCall.Length() > fromCall.Length() ? toCall.Length() : fromCall.Length();
  ShortText to = toCall;
  ShortText from = fromCall;
  PadRightInPlace(to, static_cast<int>(length));
  PadRightInPlace(from, static_cast<int>(length));
  std::int32_t key = 0;
  for (std::size_t i = 1; i <= length; ++i)
    key += static_cast<std::int32_t>(i) * 16384 + to.ByteAt(i - 1) * from.ByteAt(i - 1);
  return key;
}

int SendSequenceNumber(const FrameRecord& record) {
  if (!record.controlKnown || record.type != Ax25FrameType::I) return kNoSequenceNumber;
  return record.ns % 8;
}

}  // namespace qw
