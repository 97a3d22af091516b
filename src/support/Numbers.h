#pragma once
// Number formatting: fixed-width upper-case hexadecimal, decimal, settings numbers.

#include <cstdint>

#include "support/ShortText.h"

namespace qw {

char HexNibble(std::uint16_t value);
ShortText HexByte(std::uint8_t value);
ShortText HexWord(std::uint16_t value);
ShortText HexLong(std::uint32_t value);
int HexDigitValue(char c);
ShortText WordToText(std::uint16_t value);
ShortText LongToText(std::int32_t value);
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
