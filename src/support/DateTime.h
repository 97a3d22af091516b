#pragma once
// Date and time texts and the seconds count (signed 32-bit seconds since
// 1970-01-01 00:00:00, no time zone).

#include <cstdint>

#include "platform/Clock.h"
#include "support/ShortText.h"

namespace qw {

// Each text form exists twice: of a given local time (for tests) and of the clock.
ShortText ClockText(std::int8_t hourOffset, const LocalTime& now);
ShortText ClockText(std::int8_t hourOffset);
ShortText DateText(const LocalTime& now);
ShortText DateText();
ShortText DateStamp(const LocalTime& now);
ShortText DateStamp();
ShortText TimeText(std::uint8_t hour, std::uint8_t minute, std::uint8_t second);
std::int32_t DateToSeconds(std::uint8_t day, std::uint8_t month, std::uint16_t year, std::uint8_t hour,
                           std::uint8_t minute, std::uint8_t second);
std::int32_t NowSeconds();
ShortText MailDateText(std::int32_t seconds);
// A seconds count as "DD.MM.YYYY HH:MM:SS", every field zero-padded.
ShortText SecondsText(std::int32_t seconds);

}  // namespace qw
