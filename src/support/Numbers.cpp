#include "support/Numbers.h"

#include <array>
#include <cstddef>

namespace qw {
namespace {

// "00" to "99": two digits a step.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes `value` % 100 as two digits at `out`.
void WritePair(char* out, unsigned value) {
  const std::size_t pair = 2 * (value % 100);
  out[0] = kDigitPairs[pair];
  out[1] = kDigitPairs[pair + 1];
}

std::size_t DigitCount(std::uint32_t value) {
  std::size_t count = 1;
  while (value >= 100) {
    value /= 100;
    count += 2;
  }
  return value >= 10 ? count + 1 : count;
}

// Decimal digits of `magnitude`, most significant first.
ShortText Digits(std::uint32_t magnitude) {
  ShortText out;
  AppendDecimal(out, magnitude);
  return out;
}

ShortText PadLeft(const ShortText& text, std::uint16_t width) {
  ShortText out;
  for (std::size_t i = text.Length(); i < width && !out.Full(); ++i) out.Append(' ');
  out += text;
  return out;
}

// Upper-case hexadecimal digits of the `digits` low nibbles of `value`, most significant
// first.
ShortText HexDigits(std::uint32_t value, std::size_t digits) {
  ShortText out;
  out.AppendWritten<8>([&](char* at) {
    for (std::size_t i = 0; i < digits; ++i) at[i] = HexNibble(value >> (4 * (digits - 1 - i)));
    return digits;
  });
  return out;
}

}  // namespace

std::size_t WriteDecimal(char* out, std::uint32_t value) {
  const std::size_t count = DigitCount(value);
  char* at = out + count;
  while (value >= 100) {
    at -= 2;
    WritePair(at, value);
    value /= 100;
  }
  if (value >= 10)
    WritePair(at - 2, value);
  else
    *--at = static_cast<char>('0' + value);
  return count;
}

ShortText HexByte(std::uint8_t value) { return HexDigits(value, 2); }

ShortText HexWord(std::uint16_t value) { return HexDigits(value, 4); }

ShortText HexLong(std::uint32_t value) { return HexDigits(value, 8); }

int HexDigitValue(char c) {
  int code = static_cast<std::uint8_t>(c);
  if (code > 0x39) {
    if (code >= 'a' && code <= 'z') code -= 0x20;
    return code - 55;
  }
  return code - 48;
}

void AppendDecimal(ShortText& text, std::uint32_t value) {
  text.AppendWritten<kMaxDecimalDigits>([value](char* out) { return WriteDecimal(out, value); });
}

void AppendTimeOfDay(ShortText& text, unsigned hour, unsigned minute, unsigned second) {
  text.AppendWritten<8>([hour, minute, second](char* out) {
    WritePair(out, hour);
    out[2] = ':';
    WritePair(out + 3, minute);
    out[5] = ':';
    WritePair(out + 6, second);
    return std::size_t{8};
  });
}

ShortText WordToText(std::uint16_t value) { return Digits(value); }

ShortText UnsignedToText(std::uint32_t value) { return Digits(value); }

ShortText LongToText(std::int32_t value) {
  ShortText out;
  AppendLong(out, value);
  return out;
}

void AppendLong(ShortText& text, std::int32_t value) {
  if (value >= 0) {
    AppendDecimal(text, static_cast<std::uint32_t>(value));
    return;
  }
  // 0 - value in unsigned arithmetic is the magnitude, also of the most negative value.
  text += '-';
  AppendDecimal(text, 0u - static_cast<std::uint32_t>(value));
}

ShortText WordToTextWidth(std::uint16_t value, std::uint16_t width) { return PadLeft(WordToText(value), width); }

ShortText LongToTextWidth(std::int32_t value, std::uint16_t width) { return PadLeft(LongToText(value), width); }

NumberText ReadLong(const ShortText& text, std::int32_t& value) {
  value = 0;
  const std::size_t length = text.Length();
  std::size_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < length && text[i] == '$';
  if (hex) ++i;

  const std::uint64_t limit = hex ? 0xFFFFFFFFu : 2147483647u;
  std::uint64_t magnitude = 0;
  bool tooLarge = false;
  std::size_t digits = 0;
  for (; i < length; ++i, ++digits) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
      digit = HexDigitValue(c);
    else
      return NumberText::NotANumber;  // anything but digits after the number
    // Once past the limit the digits are only checked; the magnitude stays bounded.
    if (!tooLarge) {
      magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
      tooLarge = magnitude > limit;
    }
  }
  if (digits == 0) return NumberText::NotANumber;
  if (tooLarge) return NumberText::TooLarge;
  // A full 32-bit hexadecimal value is taken as signed: $FFFFFFFF is -1.
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  value = static_cast<std::int32_t>(bits);
  return NumberText::Number;
}

std::int32_t TextToLong(const ShortText& text) {
  std::int32_t value = 0;
  return ReadLong(text, value) == NumberText::Number ? value : 0;
}

ShortText OnOffText(bool flag) { return flag ? ShortText("AN") : ShortText("aus"); }

std::int32_t MinInt(std::int32_t a, std::int32_t b) { return a < b ? a : b; }

}  // namespace qw
