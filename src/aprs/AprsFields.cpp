#include "aprs/AprsFields.h"

#include <charconv>

namespace qw {

std::optional<std::uint32_t> ReadDigits(ByteView data, std::size_t offset, std::size_t count) {
  if (!data.Has(offset, count) || count == 0) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t c = data[offset + i];
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<std::int32_t> ReadSignedDigits(ByteView data, std::size_t offset, std::size_t count) {
  if (!data.Has(offset, count) || count == 0) return std::nullopt;
  if (data[offset] == '-') {
    const auto rest = ReadDigits(data, offset + 1, count - 1);
    if (!rest) return std::nullopt;
    return -static_cast<std::int32_t>(*rest);
  }
  const auto value = ReadDigits(data, offset, count);
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

std::optional<std::uint32_t> ReadBase91(ByteView data, std::size_t offset, std::size_t count) {
  if (!data.Has(offset, count)) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t c = data[offset + i];
    if (!IsBase91(c)) return std::nullopt;
    value = value * 91 + (c - 33);
  }
  return value;
}

std::optional<double> ReadDecimal(ByteView data, std::size_t& used) {
  used = 0;
  std::size_t end = 0;
  if (data[0] == '-' || data[0] == '+') end = 1;
  std::size_t digits = 0;
  while (end < data.size() && IsDigit(data[end])) ++end, ++digits;
  if (end < data.size() && data[end] == '.') {
    std::size_t fraction = 0;
    std::size_t at = end + 1;
    while (at < data.size() && IsDigit(data[at])) ++at, ++fraction;
    if (fraction == 0) return std::nullopt;  // "1." is no number
    digits += fraction;
    end = at;
  }
  if (digits == 0) return std::nullopt;
  double value = 0;
  const char* first = reinterpret_cast<const char*>(data.data());
  const char* start = first + (data[0] == '+' ? 1 : 0);
  const auto parsed = std::from_chars(start, first + end, value);
  if (parsed.ec != std::errc()) return std::nullopt;
  used = end;
  return value;
}

std::size_t FindByte(ByteView data, std::uint8_t c, std::size_t from) {
  for (std::size_t i = from; i < data.size(); ++i)
    if (data[i] == c) return i;
  return data.size();
}

ShortText TextOf(ByteView data) { return ShortText(data.Chars()); }

ShortText TrimRight(ShortText text) {
  std::size_t length = text.Length();
  while (length > 0 && text[length - 1] == ' ') --length;
  text.Truncate(length);
  return text;
}

bool IsSymbolTable(std::uint8_t c, bool compressed) {
  if (c == '/' || c == '\\' || IsUpper(c)) return true;
  return compressed ? (c >= 'a' && c <= 'j') : IsDigit(c);
}

}  // namespace qw
