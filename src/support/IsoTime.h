#pragma once
// Times as the machine-readable output writes them and the MQTT source reads them:
// ISO 8601 in UTC with milliseconds, "2026-12-22T06:39:48.123Z".

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qw {

using WallTime = std::chrono::system_clock::time_point;

// Writes the 24 characters into `text`; returns their number.
std::size_t FormatIsoUtc(WallTime time, std::array<char, 32>& text);

// Reads "YYYY-MM-DDTHH:MM:SS[.f...]Z" (the fraction to the millisecond) into seconds
// since 1970 and milliseconds; false for anything else, or a field out of its range.
// Every year from 0000 to 9999 is read: whether the time is one a frame may have is
// the caller's question (support/SourceTime.h).
bool ParseIsoUtc(std::string_view text, std::int64_t& seconds, int& millis);

}  // namespace qw
