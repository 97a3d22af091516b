#pragma once
// Times as the machine-readable output writes them and the MQTT source reads them:
// ISO 8601 in UTC with milliseconds, "2026-12-22T06:39:48.123Z".

#include <array>
#include <chrono>
#include <cstddef>
#include <string_view>

namespace qw {

using WallTime = std::chrono::system_clock::time_point;

// Writes the 24 characters into `text`; returns their number.
std::size_t FormatIsoUtc(WallTime time, std::array<char, 32>& text);

// Reads "YYYY-MM-DDTHH:MM:SS[.f...]Z" (the fraction to the millisecond); false for
// anything else, or a field out of its range.
bool ParseIsoUtc(std::string_view text, WallTime& time);

}  // namespace qw
