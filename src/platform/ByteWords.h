#pragma once
// Tests of eight bytes at a time, for scans over text that look for the few bytes that
// need more than a copy (control bytes, line ends, 0xFF). Each test is exact: it is
// true when one of the eight bytes is such a byte and false otherwise, so a scan can go
// word by word and look at single bytes only in the word that has one.

#include <cstdint>
#include <cstring>

namespace qw {

inline constexpr std::uint64_t kByteOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kByteHighs = 0x8080808080808080ULL;

// The eight bytes from `at`, the first one lowest on a little-endian machine.
inline std::uint64_t LoadWord(const void* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// One of the bytes is zero.
constexpr bool HasZeroByte(std::uint64_t word) { return ((word - kByteOnes) & ~word & kByteHighs) != 0; }

// One of the bytes is `value`.
constexpr bool HasByte(std::uint64_t word, std::uint8_t value) { return HasZeroByte(word ^ (kByteOnes * value)); }

// One of the bytes is below `limit` (at most 0x80).
constexpr bool HasByteBelow(std::uint64_t word, std::uint8_t limit) {
  return ((word - kByteOnes * limit) & ~word & kByteHighs) != 0;
}

}  // namespace qw
