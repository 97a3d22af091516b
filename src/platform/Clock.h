#pragma once
// The local clock, sleeping, and the process's open-file limit.

#include <cstdint>

namespace qw {

struct LocalTime {
  std::uint16_t year = 1970;
  std::uint8_t month = 1;   // 1..12
  std::uint8_t day = 1;     // 1..31
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
};

// The current local date and time.
LocalTime NowLocal();
// The local date and time of `unixSeconds` (seconds since 1970-01-01 00:00 UTC).
LocalTime LocalTimeAt(std::int64_t unixSeconds);
// Sleeps `ms` milliseconds; 0 gives up the rest of the time slice.
void SleepMs(std::uint32_t ms);
// Raises the limit of open file handles to at least `count`; false when it cannot.
bool RaiseOpenFileLimit(std::uint32_t count);

}  // namespace qw
