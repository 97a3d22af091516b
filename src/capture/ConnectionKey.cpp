#include "capture/ConnectionKey.h"

namespace qw {

std::int32_t ConnectionKey(const ShortText& toCall, const ShortText& fromCall) {
  // The shorter call is padded with blanks where the other goes on.
  const std::size_t toLength = toCall.Length();
  const std::size_t fromLength = fromCall.Length();
  const std::size_t length = toLength > fromLength ? toLength : fromLength;
  std::int32_t key = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const std::int32_t t = i < toLength ? static_cast<std::uint8_t>(toCall[i]) : ' ';
    const std::int32_t f = i < fromLength ? static_cast<std::uint8_t>(fromCall[i]) : ' ';
    key += static_cast<std::int32_t>(i + 1) * 16384 + t * f;
  }
  return key;
}

int SendSequenceNumber(const FrameRecord& record) {
  if (!record.controlKnown || record.type != Ax25FrameType::I) return kNoSequenceNumber;
  return record.ns % 8;
}

}  // namespace qw
