#include "decode/NetRomAddress.h"

#include <cstdint>

#include "support/Numbers.h"

namespace qw {

ShortText AddressCallsign(ByteView field) {
  constexpr std::size_t kCallLength = 6;
  ShortText text;
  const ByteView call = field.First(kCallLength);
  for (std::size_t i = 0; i < call.size(); ++i) text.Append(static_cast<char>(call[i] >> 1));
  if (!field.Has(kCallLength)) return text;

  const auto ssid = static_cast<std::uint8_t>((field[kCallLength] >> 1) & 0x0F);
  if (ssid == 0) return text;
  std::size_t length = text.Length();
  while (length > 0 && text[length - 1] == ' ') --length;
  text.Truncate(length);
  text.Append('-');
  text += WordToText(ssid);
  return text;
}

NetRomCall NetRomCallAt(ByteView field) {
  const ShortText text = AddressCallsign(field);
  NetRomCall call;
  for (char c : text.View()) {
    if (call.length == call.chars.size()) break;
    call.chars[call.length++] = c;
  }
  return call;
}

}  // namespace qw
