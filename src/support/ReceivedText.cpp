#include "support/ReceivedText.h"

#include "platform/Cp850.h"
#include "platform/Utf8.h"

namespace qw {

ShortText ReceivedTextToCp850(std::string_view received) {
  // Plain ASCII and text that is no UTF-8 are the same bytes in CP850.
  bool ascii = true;
  for (char c : received) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii || !IsValidUtf8(received)) return ShortText(received);
  ShortText text;
  for (std::size_t i = 0; i < received.size();) {
    const char32_t cp = DecodeUtf8(received, i);
    const int byte = UnicodeToCp850(cp);
    text += byte < 0 ? kNoCp850Glyph : static_cast<char>(byte);
  }
  return text;
}

}  // namespace qw
