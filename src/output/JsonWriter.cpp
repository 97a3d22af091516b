#include "output/JsonWriter.h"

#include <cstring>

#include "decode/IpAddress.h"
#include "platform/Cp850.h"
#include "platform/Utf8.h"

namespace qw {
namespace {

// Long enough for every text an object holds converted from CP850: the conversion is
// made on the stack.
constexpr std::size_t kScratch = 4096;

}  // namespace

void Utf8String(JsonWriter& w, std::string_view text) {
  // The bytes the writer escapes: the control characters, the quote and the backslash.
  // A string without them (nearly every one) is copied as it stands.
  static constexpr auto kEscaped = [] {
    std::array<bool, 256> escaped{};
    for (std::size_t b = 0; b < 0x20; ++b) escaped[b] = true;
    escaped['"'] = escaped['\\'] = true;
    return escaped;
  }();
  for (const char c : text) {
    if (kEscaped[static_cast<std::uint8_t>(c)]) {
      w.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
      return;
    }
  }
  PlainString(w, text);
}

void PlainString(JsonWriter& w, std::string_view text) {
  w.RawValueInPlace(text.size() + 2, rapidjson::kStringType, [&](char* out) {
    out[0] = '"';
    std::memcpy(out + 1, text.data(), text.size());
    out[text.size() + 1] = '"';
  });
}

void HexString(JsonWriter& w, ByteView bytes) {
  // The two digits of every byte value, in one table built at compile time.
  static constexpr auto kPairs = [] {
    constexpr char kDigits[] = "0123456789abcdef";
    std::array<char, 512> pairs{};
    for (std::size_t b = 0; b < 256; ++b) {
      pairs[2 * b] = kDigits[b >> 4];
      pairs[2 * b + 1] = kDigits[b & 0x0F];
    }
    return pairs;
  }();
  // Hex digits need no escaping: written as they are, in quotes.
  const std::uint8_t* const from = bytes.data();
  const std::size_t count = bytes.size();
  w.RawValueInPlace(2 * count + 2, rapidjson::kStringType, [&](char* out) {
    *out++ = '"';
    for (std::size_t i = 0; i < count; ++i, out += 2) std::memcpy(out, &kPairs[2 * std::size_t{from[i]}], 2);
    *out = '"';
  });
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
    const Utf8Glyph glyph = EncodeUtf8(Cp850ToUnicode(b));
    if (length + glyph.length > scratch.size()) break;
    for (std::uint8_t k = 0; k < glyph.length; ++k) scratch[length++] = glyph.bytes[k];
  }
  Utf8String(w, std::string_view(scratch.data(), length));
}

void IpAddressString(JsonWriter& w, const std::array<std::uint8_t, 4>& address) {
  std::array<char, kMaxIpAddressText> text;
  PlainString(w, std::string_view(text.data(), WriteIpAddress(text.data(), address)));
}

}  // namespace qw
