#include "decode/Ax25Fields.h"

#include "support/Numbers.h"

namespace qw {
bool IsValidAx25Call(std::string_view call) {
  if (call.empty() || call.size() > kAx25CallLength) return false;
  for (char c : call)
    if (!IsAx25CallChar(c)) return false;
  return true;
}

bool ParseAx25Address(std::string_view text, Ax25Address& address) {
  address = Ax25Address{};
  std::string_view call = text;
  const std::size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    call = text.substr(0, dash);
    const std::string_view digits = text.substr(dash + 1);
    if (digits.empty() || digits.size() > 2) return false;
    unsigned ssid = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      ssid = ssid * 10 + static_cast<unsigned>(c - '0');
    }
    if (ssid > 15) return false;
    address.ssid = static_cast<std::uint8_t>(ssid);
  }
  if (!IsValidAx25Call(call)) return false;
  for (char c : call) address.call[address.callLength++] = c;
  return true;
}

ShortText Ax25AddressText(const Ax25Address& address) {
  ShortText text;
  AppendAx25Address(text, address);
  return text;
}

void AppendAx25Address(ShortText& text, const Ax25Address& address) {
  // At most six characters, "-" and the SSID's digits.
  text.AppendWritten<kAx25CallLength + 4>([&address](char* out) {
    const std::size_t length = address.callLength < kAx25CallLength ? address.callLength : kAx25CallLength;
    for (std::size_t i = 0; i < kAx25CallLength; ++i) out[i] = address.call[i];
    std::size_t count = length;
    const unsigned ssid = address.ssid;
    if (ssid != 0) {
      out[count++] = '-';
      count += WriteDecimal(out + count, ssid);
    }
    return count;
  });
}

bool IsNumberedType(Ax25FrameType type) {
  return type == Ax25FrameType::I || type == Ax25FrameType::RR || type == Ax25FrameType::RNR ||
         type == Ax25FrameType::REJ || type == Ax25FrameType::SREJ;
}

}  // namespace qw
