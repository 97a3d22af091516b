#pragma once
// The reception time whose local time of day is `local` (in the test's time zone), for
// tests that expect a fixed trailer in the header of a raw frame.

#include <chrono>
#include <ctime>

#include "decode/FrameRecord.h"
#include "platform/Clock.h"

namespace qw {

inline ReceptionTime LocalReception(const LocalTime& local) {
  std::tm parts{};
  parts.tm_year = local.year - 1900;
  parts.tm_mon = local.month - 1;
  parts.tm_mday = local.day;
  parts.tm_hour = local.hour;
  parts.tm_min = local.minute;
  parts.tm_sec = local.second;
  parts.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&parts));
}

}  // namespace qw
