#include "support/DateTime.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days before each month (index 0..12) in a normal and in a leap year.
constexpr std::array<std::uint16_t, 13> kDaysBeforeMonth = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<std::uint16_t, 13> kDaysBeforeMonthLeap = {0,   31,  60,  91,  121, 152, 182,
                                                                213, 244, 274, 305, 335, 366};
constexpr std::array<std::string_view, 13> kMonthNames = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Index 0 is a Tuesday: (days since 1970-01-01 + 2) mod 7 names the day.
constexpr std::array<std::string_view, 7> kDayNames = {"Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "Mon"};

// Every year divisible by 4 is a leap year; exact over the range of the seconds count.
bool IsLeapYear(std::int64_t year) { return year % 4 == 0; }

const std::array<std::uint16_t, 13>& DaysBeforeMonth(std::int64_t year) {
  return IsLeapYear(year) ? kDaysBeforeMonthLeap : kDaysBeforeMonth;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from 1970-01-01 to the first day of `year` (negative before 1970).
std::int64_t DaysBeforeYear(std::int64_t year) {
  return 365 * (year - 1970) + FloorDiv(year - 1, 4) - FloorDiv(1969, 4);
}

// A two-digit field: blank-padded when it leads, zero-padded after a separator.
ShortText LeadingField(std::uint16_t value) { return WordToTextWidth(value, 2); }
ShortText ZeroField(std::uint16_t value) {
  ShortText field = WordToTextWidth(value, 2);
  if (field[0] == ' ') field[0] = '0';
  return field;
}

}  // namespace

ShortText ClockText(std::int8_t hourOffset, const LocalTime& now) {
  const auto hour = static_cast<std::uint16_t>((now.hour + 48 + hourOffset) % 24);
  return LeadingField(hour) + ":" + ZeroField(now.minute) + "." + ZeroField(now.second);
}

ShortText ClockText(std::int8_t hourOffset) { return ClockText(hourOffset, NowLocal()); }

ShortText DateText(const LocalTime& now) {
  return ZeroField(now.day) + "." + ZeroField(now.month) + "." + WordToText(now.year);
}

ShortText DateText() { return DateText(NowLocal()); }

ShortText DateStamp(const LocalTime& now) { return WordToText(now.year) + ZeroField(now.month) + ZeroField(now.day); }

ShortText DateStamp() { return DateStamp(NowLocal()); }

ShortText TimeText(std::uint8_t hour, std::uint8_t minute, std::uint8_t second) {
  return LeadingField(hour) + ":" + ZeroField(minute) + ":" + ZeroField(second);
}

std::int32_t DateToSeconds(std::uint8_t day, std::uint8_t month, std::uint16_t year, std::uint8_t hour,
                           std::uint8_t minute, std::uint8_t second) {
  // Years after 1900 are written in full; a two-digit year below 70 is 20YY, 70..99 is 19YY
  // (mail headers carry two-digit years, and "26" means 2026, not 1926). Other small values
  // count from 1900.
  std::int64_t fullYear;
  if (year > 1900)
    fullYear = year;
  else if (year < 70)
    fullYear = 2000 + year;
  else
    fullYear = 1900 + year;
  // A month outside 1..12 is taken as the nearest of January and December.
  const std::size_t monthIndex = month < 1 ? 1 : month > 12 ? 12 : month;
  const std::int64_t days =
      DaysBeforeYear(fullYear) + DaysBeforeMonth(fullYear)[monthIndex - 1] + (static_cast<std::int64_t>(day) - 1);
  const std::int64_t seconds = days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
  // Outside 1901..2038 the count wraps like the signed 32-bit number it is.
  return static_cast<std::int32_t>(seconds);
}

std::int32_t NowSeconds() {
  const LocalTime now = NowLocal();
  return DateToSeconds(now.day, now.month, now.year, now.hour, now.minute, now.second);
}

namespace {

// A seconds count split into its calendar fields.
struct CalendarTime {
  std::int64_t year;
  std::size_t month;
  std::uint16_t day;
  std::uint8_t hour;
  std::uint8_t minute;
  std::uint8_t second;
  std::string_view dayName;
};

CalendarTime SplitSeconds(std::int32_t seconds) {
  // Floor division keeps negative counts (dates before 1970) meaningful too.
  const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const std::int64_t secs = seconds - days * kSecondsPerDay;

  std::int64_t year = 1970 + FloorDiv(days, 365);  // within a year of the answer
  while (DaysBeforeYear(year) > days) --year;
  while (DaysBeforeYear(year + 1) <= days) ++year;
  const std::int64_t dayOfYear = days - DaysBeforeYear(year);

  const auto& table = DaysBeforeMonth(year);
  std::size_t month = 1;
  while (month < 12 && table[month] <= dayOfYear) ++month;
  return {year,
          month,
          static_cast<std::uint16_t>(dayOfYear + 1 - table[month - 1]),
          static_cast<std::uint8_t>(secs / 3600),
          static_cast<std::uint8_t>(secs / 60 % 60),
          static_cast<std::uint8_t>(secs % 60),
          kDayNames[static_cast<std::size_t>(((days + 2) % 7 + 7) % 7)]};
}

}  // namespace

ShortText MailDateText(std::int32_t seconds) {
  const CalendarTime time = SplitSeconds(seconds);
  ShortText out(time.dayName);
  out += ", ";
  out += WordToText(time.day);
  out += " ";
  out += kMonthNames[time.month];
  out += " ";
  out += LongToText(static_cast<std::int32_t>(time.year));
  out += " ";
  out += TimeText(time.hour, time.minute, time.second);
  out += " ";
  return out;
}

ShortText SecondsText(std::int32_t seconds) {
  const CalendarTime time = SplitSeconds(seconds);
  return ZeroField(time.day) + "." + ZeroField(static_cast<std::uint16_t>(time.month)) + "." +
         LongToText(static_cast<std::int32_t>(time.year)) + " " + ZeroField(time.hour) + ":" + ZeroField(time.minute) +
         ":" + ZeroField(time.second);
}

}  // namespace qw
