#include "aprs/AprsThirdParty.h"

#include "aprs/Aprs.h"
#include "aprs/AprsFields.h"

namespace qw {
namespace {

constexpr std::size_t kMaxCallLength = 9;

bool IsCallsign(std::string_view call) {
  if (call.empty() || call.size() > kMaxCallLength) return false;
  for (char c : call)
    if (!IsAlnum(static_cast<std::uint8_t>(c)) && c != '-') return false;
  return true;
}

}  // namespace

void ReadAprsThirdParty(ByteView info, const AprsReadInput& input, AprsResult& result) {
  const ByteView body = info.Sub(1);
  const std::size_t colon = FindByte(body, ':');
  const std::string_view header = body.First(colon).Chars();
  const std::size_t gt = header.find('>');
  const std::string_view source = header.substr(0, gt);
  const std::string_view rest = gt == std::string_view::npos ? std::string_view() : header.substr(gt + 1);
  const std::string_view destination = rest.substr(0, rest.find(','));
  if (colon >= body.size() || !IsCallsign(source) || !IsCallsign(destination)) {
    result.error = AprsError::ThirdPartyHeaderInvalid;
    return;
  }
  if (input.depth >= kMaxAprsThirdPartyDepth) {
    result.error = AprsError::ThirdPartyTooDeep;
    return;
  }
  const ShortText innerHeader(header);
  const ByteView inner = body.Sub(colon + 1);
  DecodeAprsPacket(inner, {{source, destination}, input.telemetry, input.depth + 1}, result);
  // The innermost header is kept, and the depth it was found at.
  if (result.thirdPartyDepth == 0) {
    result.thirdPartyDepth = static_cast<std::uint8_t>(input.depth + 1);
    result.thirdPartyHeader = innerHeader;
  }
  if (result.type == AprsDataType::None) {
    result.type = AprsDataType::ThirdParty;
    result.status = TextOf(inner);
  }
}

}  // namespace qw
