#include "decode/Ax25Fields.h"

#include "support/Numbers.h"

namespace qw {
bool IsAx25CallChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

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
  ShortText text(address.Call());
  if (address.ssid != 0) {
    text += '-';
    text += WordToText(address.ssid);
  }
  return text;
}

bool IsNumberedType(Ax25FrameType type) {
  return type == Ax25FrameType::I || type == Ax25FrameType::RR || type == Ax25FrameType::RNR ||
         type == Ax25FrameType::REJ || type == Ax25FrameType::SREJ;
}

std::string_view Ax25FrameTypeName(Ax25FrameType type) {
  switch (type) {
    case Ax25FrameType::I: return "I";
    case Ax25FrameType::RR: return "RR";
    case Ax25FrameType::RNR: return "RNR";
    case Ax25FrameType::REJ: return "REJ";
    case Ax25FrameType::SREJ: return "SREJ";
    case Ax25FrameType::SABM: return "SABM";
    case Ax25FrameType::SABME: return "SABME";
    case Ax25FrameType::DISC: return "DISC";
    case Ax25FrameType::DM: return "DM";
    case Ax25FrameType::UA: return "UA";
    case Ax25FrameType::FRMR: return "FRMR";
    case Ax25FrameType::UI: return "UI";
    case Ax25FrameType::XID: return "XID";
    case Ax25FrameType::TEST: return "TEST";
    case Ax25FrameType::UnknownU: break;
  }
  return "?";
}

}  // namespace qw
