#include "aprs/AprsObject.h"

#include "aprs/AprsFields.h"
#include "aprs/AprsPosition.h"
#include "aprs/AprsTimestamp.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

constexpr std::size_t kObjectNameLength = 9;
constexpr std::size_t kItemNameMin = 3;
constexpr std::size_t kItemNameMax = 9;

void ReadPositionAndTail(ByteView data, AprsResult& result) {
  const std::size_t used = ReadAprsPosition(data, result);
  if (used == 0) return;
  ReadAprsPositionTail(data.Sub(used), result);
}

}  // namespace

void ReadAprsObject(ByteView info, AprsResult& result) {
  result.type = AprsDataType::Object;
  if (!info.Has(0, 1 + kObjectNameLength + 1 + kAprsTimestampLength)) {
    result.error = AprsError::ObjectShort;
    return;
  }
  const std::uint8_t state = info[1 + kObjectNameLength];
  if (state != '*' && state != '_') {
    result.error = AprsError::ObjectStateInvalid;
    return;
  }
  result.name = TextOf(info.Sub(1, kObjectNameLength));
  result.alive = state == '*';
  const ByteView rest = info.Sub(2 + kObjectNameLength);
  if (!ReadAprsTimestamp(rest, result.timestamp)) {
    result.error = AprsError::ObjectTimestampInvalid;
    return;
  }
  ReadPositionAndTail(rest.Sub(kAprsTimestampLength), result);
}

void ReadAprsItem(ByteView info, AprsResult& result) {
  result.type = AprsDataType::Item;
  std::size_t end = 1;
  while (end < info.size() && end <= kItemNameMax + 1 && info[end] != '!' && info[end] != '_') ++end;
  const std::size_t length = end - 1;
  if (end >= info.size() || length < kItemNameMin || length > kItemNameMax) {
    result.error = AprsError::ItemNameInvalid;
    return;
  }
  result.name = TextOf(info.Sub(1, length));
  result.alive = info[end] == '!';
  ReadPositionAndTail(info.Sub(end + 1), result);
}

}  // namespace qw
