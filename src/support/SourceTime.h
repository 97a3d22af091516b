#pragma once
// The times a source may give its frames (a capture's record time stamps, an MQTT
// receiver's `time`): from 1970-01-01 up to the end of 2199, UTC. Every time inside can
// be held by the monitor's clock type, written as ISO 8601 and kept in HEARD.DAT; a
// time outside (a publisher that says 1960 or 9999) is not taken: the frame gets the
// monitor's own reception time instead, and says so (FrameRecord::timeReplaced).

#include <chrono>
#include <cstdint>

namespace qw {

inline constexpr std::int64_t kFirstSourceSecond = 0;           // 1970-01-01T00:00:00Z
inline constexpr std::int64_t kEndSourceSecond = 7258118400LL;  // 2200-01-01T00:00:00Z, the first second past

inline constexpr bool SourceSecondInRange(std::int64_t seconds) {
  return seconds >= kFirstSourceSecond && seconds < kEndSourceSecond;
}

// `seconds` since 1970 plus `microseconds` (more than a second's worth, as a damaged
// capture may say, carries into the seconds) as a time of the system clock; false, with
// `time` left alone, when the sum lies outside the range.
inline bool SourceTimeOf(std::int64_t seconds, std::int64_t microseconds, std::chrono::system_clock::time_point& time) {
  // Far outside either way: no sum below can overflow.
  constexpr std::int64_t kFar = std::int64_t{1} << 40;
  if (seconds < -kFar || seconds > kFar || microseconds < -kFar || microseconds > kFar) return false;
  std::int64_t whole = seconds + microseconds / 1000000;
  std::int64_t micros = microseconds % 1000000;
  if (micros < 0) {
    micros += 1000000;
    --whole;
  }
  if (!SourceSecondInRange(whole)) return false;
  time = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::seconds(whole) + std::chrono::microseconds(micros)));
  return true;
}

}  // namespace qw
