#include "output/JsonWriter.h"

#include "platform/TerminalGlyphs.h"

namespace qw {
namespace {

// Long enough for every string an object holds (a frame's hexadecimal raw bytes, its
// text converted from CP850): conversions are made on the stack.
constexpr std::size_t kScratch = 4096;

}  // namespace

void PlainString(JsonWriter& w, std::string_view text) {
  std::array<char, kScratch> scratch;
  const std::size_t count = text.size() < kScratch - 2 ? text.size() : kScratch - 2;
  scratch[0] = '"';
  for (std::size_t i = 0; i < count; ++i) scratch[i + 1] = text[i];
  scratch[count + 1] = '"';
  w.RawValue(scratch.data(), count + 2, rapidjson::kStringType);
}

void HexString(JsonWriter& w, ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::array<char, kScratch> scratch;
  const std::size_t count = bytes.size() < (kScratch - 2) / 2 ? bytes.size() : (kScratch - 2) / 2;
  // Hex digits need no escaping: written as they are, in quotes.
  scratch[0] = '"';
  for (std::size_t i = 0; i < count; ++i) {
    scratch[1 + 2 * i] = kDigits[bytes[i] >> 4];
    scratch[2 + 2 * i] = kDigits[bytes[i] & 0x0F];
  }
  scratch[1 + 2 * count] = '"';
  w.RawValue(scratch.data(), 2 * count + 2, rapidjson::kStringType);
}

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra;
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    if (i + extra >= bytes.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<std::uint8_t>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

void TextString(JsonWriter& w, std::string_view bytes) {
  if (IsValidUtf8(bytes)) {
    Utf8String(w, bytes);
    return;
  }
  std::array<char, kScratch> scratch;
  std::size_t length = 0;
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    const Utf8Glyph glyph = EncodeUtf8(b < 0x80 ? char32_t{b} : Cp850ToUnicode(b));
    if (length + glyph.length > scratch.size()) break;
    for (std::uint8_t k = 0; k < glyph.length; ++k) scratch[length++] = glyph.bytes[k];
  }
  w.String(scratch.data(), static_cast<rapidjson::SizeType>(length));
}

void IpAddressString(JsonWriter& w, const std::array<std::uint8_t, 4>& address) {
  std::array<char, 16> text;
  std::size_t length = 0;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (i > 0) text[length++] = '.';
    const std::uint8_t b = address[i];
    if (b >= 100) text[length++] = static_cast<char>('0' + b / 100);
    if (b >= 10) text[length++] = static_cast<char>('0' + b / 10 % 10);
    text[length++] = static_cast<char>('0' + b % 10);
  }
  PlainString(w, std::string_view(text.data(), length));
}

}  // namespace qw
