#pragma once
// The local clock, sleeping, and the process's open-file limit.

#include <cstdint>

namespace qw {

struct LocalTime {
  std::uint16_t year = 1970;
  std::uint8_t month = 1;  // 1..12
  std::uint8_t day = 1;    // 1..31
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
};

// The current local date and time.
LocalTime NowLocal();
// The local date and time of `unixSeconds` (seconds since 1970-01-01 00:00 UTC).
LocalTime LocalTimeAt(std::int64_t unixSeconds);

// The local time of the current second, worked out once per second: a source that
// stamps every frame asks for the same second many times, and the time zone
// conversion costs more than the rest of a frame's stamp. One per thread that asks.
class SecondClock {
 public:
  LocalTime Now();
  // The local time of `seconds` (a capture's time stamps, which come in order).
  LocalTime At(std::int64_t seconds);

 private:
  std::int64_t second_ = 0;
  bool known_ = false;
  LocalTime local_;
};

// Sleeps `ms` milliseconds; 0 gives up the rest of the time slice.
void SleepMs(std::uint32_t ms);
// Raises the limit of open file handles to at least `count`; false when it cannot.
bool RaiseOpenFileLimit(std::uint32_t count);

}  // namespace qw
