#pragma once
// Number formatting: fixed-width upper-case hexadecimal, decimal, settings numbers.

#include <cstddef>
#include <cstdint>

#include "support/ShortText.h"

namespace qw {

// The upper-case hexadecimal digit of the low four bits of `value`.
constexpr char HexNibble(unsigned value) { return "0123456789ABCDEF"[value & 0x0F]; }
ShortText HexByte(std::uint8_t value);
ShortText HexWord(std::uint16_t value);
ShortText HexLong(std::uint32_t value);
int HexDigitValue(char c);
ShortText WordToText(std::uint16_t value);
// Appends the decimal of `value`, the text WordToText and UnsignedToText make, without a
// text of its own.
void AppendDecimal(ShortText& text, std::uint32_t value);
// The most digits WriteDecimal writes: those of a 32-bit value.
inline constexpr std::size_t kMaxDecimalDigits = 10;
// Writes the decimal of `value` at `out` and returns the number of digits; for texts
// built with ShortText::AppendWritten.
std::size_t WriteDecimal(char* out, std::uint32_t value);
// Appends "HH:MM:SS": each field as two digits with a leading zero ("07").
void AppendTimeOfDay(ShortText& text, unsigned hour, unsigned minute, unsigned second);
ShortText LongToText(std::int32_t value);
// Appends the text LongToText makes.
void AppendLong(ShortText& text, std::int32_t value);
// Decimal of an unsigned 32-bit value (protocol fields that are never negative).
ShortText UnsignedToText(std::uint32_t value);
ShortText WordToTextWidth(std::uint16_t value, std::uint16_t width);
// Right-aligned decimal of a signed 32-bit value (wider numbers are written whole).
ShortText LongToTextWidth(std::int32_t value, std::uint16_t width);
// What a text holds as a number: a whole number, something else, or a number too large
// for 32 bits (a decimal magnitude above 2147483647, a hexadecimal value over 32 bits).
enum class NumberText { Number, NotANumber, TooLarge };
// Reads the number TextToLong reads; `value` is set for Number only (else 0).
NumberText ReadLong(const ShortText& text, std::int32_t& value);
// The number of a text, 0 for anything but a whole number that fits.
std::int32_t TextToLong(const ShortText& text);
ShortText OnOffText(bool flag);
std::int32_t MinInt(std::int32_t a, std::int32_t b);

}  // namespace qw
