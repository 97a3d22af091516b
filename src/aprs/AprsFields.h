#pragma once
// Field readers shared by the APRS decoders: fixed-width digits, base-91 numbers,
// character classes and the unit factors. Everything reads through ByteView.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

inline constexpr double kFeetToMetres = 0.3048;
inline constexpr double kKnotsToKmh = 1.852;
inline constexpr double kMphToKmh = 1.609344;
inline constexpr double kHundredthInchToMm = 0.254;
inline constexpr double kInchToCm = 2.54;
inline constexpr double kMilesToKm = 1.609344;

// Position ambiguity (0..4 digits blanked from the right of the minutes): the metres
// one step of the last digit left covers, and the minutes that stand for the middle of
// what the blanks cover.
inline constexpr std::array<double, 5> kAmbiguityResolutionM = {18.52, 185.2, 1852, 18520, 111120};
inline constexpr std::array<double, 5> kAmbiguityMiddleMinutes = {0, 0.05, 0.5, 5, 30};

constexpr bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
constexpr bool IsUpper(std::uint8_t c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLower(std::uint8_t c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAlpha(std::uint8_t c) { return IsUpper(c) || IsLower(c); }
constexpr bool IsAlnum(std::uint8_t c) { return IsDigit(c) || IsAlpha(c); }
constexpr bool IsBase91(std::uint8_t c) { return c >= 33 && c <= 124; }
constexpr bool IsHexDigit(std::uint8_t c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The decimal value of `count` digits at `offset`; nothing when one is missing or no digit.
std::optional<std::uint32_t> ReadDigits(ByteView data, std::size_t offset, std::size_t count);
// A signed value of `count` characters at `offset` whose first may be '-' (weather temperature).
std::optional<std::int32_t> ReadSignedDigits(ByteView data, std::size_t offset, std::size_t count);
// The base-91 value of `count` characters at `offset`; nothing when one is out of range.
std::optional<std::uint32_t> ReadBase91(ByteView data, std::size_t offset, std::size_t count);
// A decimal number at the start of `data` (optional sign, digits, optional fraction);
// `used` is the count of bytes it took. Nothing when no digit stands there.
std::optional<double> ReadDecimal(ByteView data, std::size_t& used);

// Offset of the first `c` in `data` at or after `from`; data.size() when none.
std::size_t FindByte(ByteView data, std::uint8_t c, std::size_t from = 0);
// The bytes as a ShortText (at most 255 kept).
ShortText TextOf(ByteView data);
// `text` without blanks at its end.
ShortText TrimRight(ShortText text);

// A symbol table identifier: primary, alternate or an overlay (digit or capital; the
// compressed form writes the overlay digits as a..j).
bool IsSymbolTable(std::uint8_t c, bool compressed);
// The symbol code byte: a printable character from '!' to '~'.
constexpr bool IsSymbolCode(std::uint8_t c) { return c >= '!' && c <= '~'; }

}  // namespace qw
