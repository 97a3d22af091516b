#include "decode/FlexNet.h"

#include <array>

namespace qw {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kSsidBase = 0x30;
constexpr std::size_t kCallLength = 6;
constexpr std::size_t kMaxCostDigits = 5;
constexpr std::size_t kQueryLength = 5;
constexpr std::uint8_t kHopBase = 0x20;
constexpr std::uint8_t kTraceBit = 0x40;

constexpr bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
constexpr bool IsSsid(std::uint8_t c) { return c >= kSsidBase && c <= kSsidBase + 15; }

// The bytes before a last CR, and whether there was one.
ByteView WithoutCr(ByteView bytes, bool& cr) {
  cr = !bytes.empty() && bytes[bytes.size() - 1] == kCr;
  return cr ? bytes.First(bytes.size() - 1) : bytes;
}

// A decimal number of at least one digit at `at`; moves `at` past it. False without a
// digit, or with more digits than a 32-bit number holds.
bool ReadDecimal(ByteView bytes, std::size_t& at, std::uint32_t& value, std::size_t maxDigits = 9) {
  const std::size_t start = at;
  value = 0;
  while (at < bytes.size() && IsDigit(bytes[at]) && at - start < maxDigits) value = value * 10 + (bytes[at++] - '0');
  return at > start;
}

// '1' DECIMAL CR and '4' DECIMAL [CHAR] CR.
void DecodeNumber(FlexNetFrame& frame, bool charAllowed) {
  bool cr = false;
  const ByteView body = WithoutCr(frame.bytes.Sub(1), cr);
  std::size_t at = 0;
  const bool number = ReadDecimal(body, at, frame.value);
  const std::size_t rest = body.size() - at;
  frame.complete = number && cr && (rest == 0 || (charAllowed && rest == 1));
}

void DecodeLinkSetup(FlexNetFrame& frame) {
  bool cr = false;
  const ByteView body = WithoutCr(frame.bytes.Sub(1), cr);
  frame.complete = cr && !body.empty() && IsSsid(body[0]);
  if (!body.empty() && IsSsid(body[0])) frame.maxSsid = static_cast<std::uint8_t>(body[0] - kSsidBase);
}

void DecodeKeepAlive(FlexNetFrame& frame) {
  const ByteView body = WithoutCr(frame.bytes.Sub(1), frame.endsWithCr);
  bool blanks = !body.empty();
  for (std::size_t i = 0; i < body.size(); ++i) blanks = blanks && body[i] == ' ';
  frame.complete = blanks;
}

// One record at `at`: CALL SSID-LOW SSID-HIGH ['?'] COST ' '.
bool ReadRoute(ByteView body, std::size_t& at, FlexNetRoute& route) {
  if (!body.Has(at, kCallLength + 2)) return false;
  for (std::size_t i = 0; i < kCallLength; ++i) route.call[i] = static_cast<char>(body[at + i]);
  const std::uint8_t low = body[at + kCallLength];
  const std::uint8_t high = body[at + kCallLength + 1];
  if (!IsSsid(low) || !IsSsid(high)) return false;
  route.ssidLow = static_cast<std::uint8_t>(low - kSsidBase);
  route.ssidHigh = static_cast<std::uint8_t>(high - kSsidBase);
  at += kCallLength + 2;
  route.indirect = at < body.size() && body[at] == '?';
  if (route.indirect) ++at;
  if (!ReadDecimal(body, at, route.cost, kMaxCostDigits)) return false;
  if (at >= body.size() || body[at] != ' ') return false;
  ++at;
  return true;
}

void DecodeRoutes(FlexNetFrame& frame) {
  bool cr = false;
  ByteView body = WithoutCr(frame.bytes.Sub(1), cr);
  if (body.size() == 1 && (body[0] == '+' || body[0] == '-')) {
    frame.kind = body[0] == '+' ? FlexNetFrame::Kind::TableRequest : FlexNetFrame::Kind::BatchEnd;
    frame.complete = cr;
    return;
  }
  frame.kind = FlexNetFrame::Kind::Routes;
  frame.withdrawn = !body.empty() && body[body.size() - 1] == '-';
  if (frame.withdrawn) body = body.First(body.size() - 1);
  std::size_t at = 0;
  bool wellFormed = true;
  while (at < body.size()) {
    FlexNetRoute route;
    if (!ReadRoute(body, at, route)) {
      wellFormed = false;
      break;
    }
    if (frame.withdrawn) route.cost = kFlexNetUnreachable;
    if (frame.routeCount == FlexNetFrame::kMaxRoutes) {
      wellFormed = false;
      break;
    }
    frame.routes[frame.routeCount++] = route;
  }
  frame.complete = cr && wellFormed && frame.routeCount > 0;
}

void DecodePath(FlexNetFrame& frame) {
  bool cr = false;
  const ByteView body = WithoutCr(frame.bytes.Sub(1), cr);
  if (!body.Has(0, 1 + kQueryLength) || body[0] < kHopBase) return;
  frame.hop = static_cast<std::uint8_t>(body[0] - kHopBase);
  frame.trace = (body[1] & kTraceBit) != 0;
  // The query number, right-aligned in five characters.
  std::array<std::uint8_t, kQueryLength> query{};
  for (std::size_t i = 0; i < kQueryLength; ++i) query[i] = body[1 + i];
  query[0] = static_cast<std::uint8_t>(query[0] & ~kTraceBit);
  bool number = true;
  bool digits = false;
  for (std::uint8_t c : query) {
    if (IsDigit(c)) {
      frame.query = frame.query * 10 + (c - '0');
      digits = true;
    } else if (c != ' ' || digits) {
      number = false;
    }
  }
  // The calls, blank-separated.
  const ByteView calls = body.Sub(1 + kQueryLength);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= calls.size(); ++i) {
    if (i < calls.size() && calls[i] != ' ') continue;
    if (i > start && frame.pathCount < FlexNetFrame::kMaxPathCalls)
      frame.path[frame.pathCount++] = calls.Sub(start, i - start);
    start = i + 1;
  }
  frame.complete = number && digits && frame.pathCount >= 2;
}

}  // namespace

std::string_view FlexNetFrame::KindName() const {
  switch (kind) {
    case Kind::LinkSetup: return "link_setup";
    case Kind::LinkTime: return "link_time";
    case Kind::KeepAlive: return "keepalive";
    case Kind::TableRequest: return "table_request";
    case Kind::BatchEnd: return "batch_end";
    case Kind::Routes: return "routes";
    case Kind::Sequence: return "sequence";
    case Kind::PathRequest: return "path_request";
    case Kind::PathReply: return "path_reply";
    case Kind::Unknown: break;
  }
  return "unknown";
}

FlexNetFrame DecodeFlexNet(ByteView info) {
  FlexNetFrame frame;
  frame.bytes = info;
  if (info.empty()) return frame;
  switch (info[0]) {
    case '0':
      frame.kind = FlexNetFrame::Kind::LinkSetup;
      DecodeLinkSetup(frame);
      break;
    case '1':
      frame.kind = FlexNetFrame::Kind::LinkTime;
      DecodeNumber(frame, false);
      break;
    case '2':
      frame.kind = FlexNetFrame::Kind::KeepAlive;
      DecodeKeepAlive(frame);
      break;
    case '3': DecodeRoutes(frame); break;
    case '4':
      frame.kind = FlexNetFrame::Kind::Sequence;
      DecodeNumber(frame, true);
      break;
    case '6':
    case '7':
      frame.kind = info[0] == '6' ? FlexNetFrame::Kind::PathRequest : FlexNetFrame::Kind::PathReply;
      DecodePath(frame);
      break;
    default: break;
  }
  return frame;
}

}  // namespace qw
