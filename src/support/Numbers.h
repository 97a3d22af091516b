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
ShortText WordToTextWidth(std::uint16_t value, std::uint16_t width);
// Right-aligned decimal of a signed 32-bit value (wider numbers are written whole).
ShortText LongToTextWidth(std::int32_t value, std::uint16_t width);
std::int32_t TextToLong(const ShortText& text);
ShortText OnOffText(bool flag);
std::int32_t MinInt(std::int32_t a, std::int32_t b);

}  // namespace qw
