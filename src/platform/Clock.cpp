#include "platform/Clock.h"

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace qw {

LocalTime NowLocal() { return LocalTimeAt(static_cast<std::int64_t>(std::time(nullptr))); }

LocalTime LocalTimeAt(std::int64_t unixSeconds) {
  const auto at = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  LocalTime out;
  if (localtime_r(&at, &parts) == nullptr) return out;
  out.year = static_cast<std::uint16_t>(parts.tm_year + 1900);
  out.month = static_cast<std::uint8_t>(parts.tm_mon + 1);
  out.day = static_cast<std::uint8_t>(parts.tm_mday);
  out.hour = static_cast<std::uint8_t>(parts.tm_hour);
  out.minute = static_cast<std::uint8_t>(parts.tm_min);
  // A leap second (60) is shown as the 59th: every caller formats 0..59.
  out.second = static_cast<std::uint8_t>(parts.tm_sec > 59 ? 59 : parts.tm_sec);
  return out;
}

LocalTime SecondClock::Now() { return At(static_cast<std::int64_t>(std::time(nullptr))); }

LocalTime SecondClock::At(std::int64_t seconds) {
  if (!known_ || seconds != second_) {
    local_ = LocalTimeAt(seconds);
    second_ = seconds;
    known_ = true;
  }
  return local_;
}

void SleepMs(std::uint32_t ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool RaiseOpenFileLimit(std::uint32_t count) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  const rlim_t wanted = count;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) return true;
  rlimit raised{wanted, limit.rlim_max};
  // Above the hard limit only a privileged process may lift both.
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) raised.rlim_max = wanted;
  return setrlimit(RLIMIT_NOFILE, &raised) == 0;
}

}  // namespace qw
