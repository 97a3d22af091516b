#pragma once
// The JSON writer every object of the machine-readable output is written with: RapidJSON's
// streaming writer into a buffer that is kept from one object to the next (no heap
// allocation per object once it has grown), and the few value forms the objects share.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/ByteView.h"

namespace qw {

using JsonBuffer = rapidjson::StringBuffer;

class JsonWriter : public rapidjson::Writer<JsonBuffer> {
 public:
  using rapidjson::Writer<JsonBuffer>::Writer;

  // A value of `length` bytes that need no escaping, which `fill(char*)` puts straight
  // into the buffer (RawValue would copy them again byte by byte).
  template <typename Fill>
  bool RawValueInPlace(std::size_t length, rapidjson::Type type, Fill fill) {
    Prefix(type);
    fill(os_->Push(length));
    return EndValue(true);
  }
};

inline void Key(JsonWriter& w, std::string_view name) {
  w.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
}
// A string that is valid UTF-8 already.
void Utf8String(JsonWriter& w, std::string_view text);

// A string of characters that need no escaping (digits, letters, "-:.").
void PlainString(JsonWriter& w, std::string_view text);
// The bytes as lower-case hexadecimal.
void HexString(JsonWriter& w, ByteView bytes);
// Received text: valid UTF-8 as it is, otherwise every byte as its CP850 character.
void TextString(JsonWriter& w, std::string_view bytes);
// "44.1.2.3"
void IpAddressString(JsonWriter& w, const std::array<std::uint8_t, 4>& address);

}  // namespace qw
