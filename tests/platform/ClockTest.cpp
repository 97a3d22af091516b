#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <ctime>

namespace qw {
namespace {

TEST(ClockTest, NowLocalMatchesTheSystemsLocalTime) {
  std::time_t before = std::time(nullptr);
  LocalTime now = NowLocal();
  std::time_t after = std::time(nullptr);
  std::tm parts{};
  parts.tm_year = now.year - 1900;
  parts.tm_mon = now.month - 1;
  parts.tm_mday = now.day;
  parts.tm_hour = now.hour;
  parts.tm_min = now.minute;
  parts.tm_sec = now.second;
  parts.tm_isdst = -1;
  std::time_t back = std::mktime(&parts);
  // A change of daylight saving time between the calls may shift the hour; allow for it.
  EXPECT_GE(back, before - 3600);
  EXPECT_LE(back, after + 3600);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_LE(now.hour, 23);
  EXPECT_LE(now.minute, 59);
  EXPECT_LE(now.second, 59);
}

bool SameTime(const LocalTime& a, const LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

TEST(ClockTest, SecondClockGivesTheLocalTimeOfEverySecondAskedFor) {
  // Repeats (answered from the last conversion), the next second, a jump, and back.
  const std::int64_t start = 1'798'200'000;  // 2026-12-25
  SecondClock clock;
  for (std::int64_t seconds :
       {start, start, start + 1, start + 1, start + 59, start + 86'400 * 180, start, std::int64_t{0}}) {
    SCOPED_TRACE(seconds);
    EXPECT_TRUE(SameTime(clock.At(seconds), LocalTimeAt(seconds)));
  }
  const std::time_t before = std::time(nullptr);
  const LocalTime now = clock.Now();
  const std::time_t after = std::time(nullptr);
  EXPECT_TRUE(SameTime(now, LocalTimeAt(before)) || SameTime(now, LocalTimeAt(after)));
}

TEST(ClockTest, RaiseOpenFileLimitKeepsOrRaisesTheSoftLimit) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  ASSERT_NE(limit.rlim_cur, RLIM_INFINITY);
  EXPECT_TRUE(RaiseOpenFileLimit(16));  // below the current limit: nothing to do
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > limit.rlim_cur) {
    const auto wanted = static_cast<std::uint32_t>(limit.rlim_cur + 1);
    EXPECT_TRUE(RaiseOpenFileLimit(wanted));
    rlimit after{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_GE(after.rlim_cur, wanted);
  }
}

TEST(ClockTest, RaiseOpenFileLimitBeyondTheSystemsMaximumFails) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  // Above the kernel's per-process ceiling (fs.nr_open) even a privileged process fails.
  EXPECT_FALSE(RaiseOpenFileLimit(0xFFFFFFF0u));
  rlimit after{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
  EXPECT_EQ(after.rlim_cur, before.rlim_cur);
}

}  // namespace
}  // namespace qw
