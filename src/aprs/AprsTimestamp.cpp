#include "aprs/AprsTimestamp.h"

#include "aprs/AprsFields.h"

namespace qw {
namespace {

bool TimeInRange(std::uint32_t hour, std::uint32_t minute, std::uint32_t second = 0) {
  return hour < 24 && minute < 60 && second < 60;
}

}  // namespace

bool ReadAprsTimestamp(ByteView data, AprsTimestamp& timestamp) {
  const auto a = ReadDigits(data, 0, 2);
  const auto b = ReadDigits(data, 2, 2);
  const auto c = ReadDigits(data, 4, 2);
  if (!a || !b || !c || !data.Has(6)) return false;
  const std::uint8_t form = data[6];
  if (form == 'h') {
    if (!TimeInRange(*a, *b, *c)) return false;
    timestamp = {
        AprsTimestampKind::HourMinuteSecond, 0, 0, static_cast<std::uint8_t>(*a), static_cast<std::uint8_t>(*b),
        static_cast<std::uint8_t>(*c)};
    return true;
  }
  if (form != 'z' && form != '/') return false;
  if (*a > 31 || !TimeInRange(*b, *c)) return false;
  timestamp = {form == 'z' ? AprsTimestampKind::DayHourMinuteZulu : AprsTimestampKind::DayHourMinuteLocal,
               0,
               static_cast<std::uint8_t>(*a),
               static_cast<std::uint8_t>(*b),
               static_cast<std::uint8_t>(*c),
               0};
  return true;
}

bool ReadAprsMonthTimestamp(ByteView data, AprsTimestamp& timestamp) {
  const auto month = ReadDigits(data, 0, 2);
  const auto day = ReadDigits(data, 2, 2);
  const auto hour = ReadDigits(data, 4, 2);
  const auto minute = ReadDigits(data, 6, 2);
  if (!month || !day || !hour || !minute) return false;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || !TimeInRange(*hour, *minute)) return false;
  timestamp = {AprsTimestampKind::MonthDayHourMinute, static_cast<std::uint8_t>(*month),
               static_cast<std::uint8_t>(*day),       static_cast<std::uint8_t>(*hour),
               static_cast<std::uint8_t>(*minute),    0};
  return true;
}

}  // namespace qw
