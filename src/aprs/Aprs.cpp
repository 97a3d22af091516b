#include "aprs/Aprs.h"

#include "aprs/AprsDevices.h"
#include "aprs/AprsFields.h"
#include "aprs/AprsMessage.h"
#include "aprs/AprsMicE.h"
#include "aprs/AprsNmea.h"
#include "aprs/AprsObject.h"
#include "aprs/AprsPosition.h"
#include "aprs/AprsStatus.h"
#include "aprs/AprsTelemetry.h"
#include "aprs/AprsTelemetryStore.h"
#include "aprs/AprsTimestamp.h"
#include "aprs/AprsWeather.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

// The X1J form: a '!' position anywhere in the first 40 bytes.
constexpr std::size_t kLatePositionWindow = 40;
constexpr std::size_t kMaxCallLength = 9;

void ReadPosition(ByteView info, std::size_t start, AprsResult& result) {
  const ByteView data = info.Sub(start);
  const std::size_t used = ReadAprsPosition(data, result);
  if (used == 0) return;
  ReadAprsPositionTail(data.Sub(used), result);
}

void ReadTimedPosition(ByteView info, AprsResult& result) {
  if (!ReadAprsTimestamp(info.Sub(1), result.timestamp)) {
    result.error = "ungültiger Zeitstempel"_cp;
    return;
  }
  ReadPosition(info, 1 + kAprsTimestampLength, result);
}

bool IsCallsign(std::string_view call) {
  if (call.empty() || call.size() > kMaxCallLength) return false;
  for (char c : call)
    if (!IsAlnum(static_cast<std::uint8_t>(c)) && c != '-') return false;
  return true;
}

void Decode(ByteView info, const AprsFrameAddresses& addresses, const AprsTelemetryStore* telemetry, int depth,
            AprsResult& result);

// }SOURCE>DESTINATION,PATH:inner packet
void ReadThirdParty(ByteView info, const AprsTelemetryStore* telemetry, int depth, AprsResult& result) {
  const ByteView body = info.Sub(1);
  const std::size_t colon = FindByte(body, ':');
  const std::string_view header = body.First(colon).Chars();
  const std::size_t gt = header.find('>');
  const std::string_view source = header.substr(0, gt);
  const std::string_view rest = gt == std::string_view::npos ? std::string_view() : header.substr(gt + 1);
  const std::string_view destination = rest.substr(0, rest.find(','));
  if (colon >= body.size() || !IsCallsign(source) || !IsCallsign(destination)) {
    result.type = AprsDataType::ThirdParty;
    result.error = "ungültiger Drittverkehr-Kopf"_cp;
    return;
  }
  if (depth >= kMaxAprsThirdPartyDepth) {
    result.type = AprsDataType::ThirdParty;
    result.error = "Drittverkehr zu tief verschachtelt"_cp;
    return;
  }
  const ShortText innerHeader(header);
  const ByteView inner = body.Sub(colon + 1);
  Decode(inner, {source, destination}, telemetry, depth + 1, result);
  // The innermost header is kept, and the depth it was found at.
  if (result.thirdPartyDepth == 0) {
    result.thirdPartyDepth = static_cast<std::uint8_t>(depth + 1);
    result.thirdPartyHeader = innerHeader;
  }
  if (result.type == AprsDataType::None) {
    result.type = AprsDataType::ThirdParty;
    result.status = TextOf(inner);
  }
}

void Decode(ByteView info, const AprsFrameAddresses& addresses, const AprsTelemetryStore* telemetry, int depth,
            AprsResult& result) {
  result = AprsResult();
  if (info.empty()) return;
  const std::uint8_t type = info[0];
  result.typeChar = static_cast<char>(type);
  switch (type) {
    case '!':
    case '=':
      result.type = AprsDataType::Position;
      if (type == '!' && info[1] == '!') {
        // Ultimeter weather data logging.
        result.type = AprsDataType::Other;
        break;
      }
      result.messaging = type == '=';
      ReadPosition(info, 1, result);
      break;
    case '/':
    case '@':
      result.type = AprsDataType::Position;
      result.messaging = type == '@';
      ReadTimedPosition(info, result);
      break;
    case '`':
    case '\'':
    case 0x1C:
    case 0x1D: ReadAprsMicE(info, addresses.destination, result); break;
    case ';': ReadAprsObject(info, result); break;
    case ')': ReadAprsItem(info, result); break;
    case ':': ReadAprsMessage(info, result); break;
    case '>': ReadAprsStatus(info, result); break;
    case '<': ReadAprsCapabilities(info, result); break;
    case '?': ReadAprsQuery(info, result); break;
    case '_': ReadAprsPositionlessWeather(info.Sub(1), result); break;
    case '$':
      if (info.First(5).Chars() == "$ULTW") {
        result.type = AprsDataType::Other;  // Ultimeter 2000 packet mode
        break;
      }
      ReadAprsNmea(info, result);
      break;
    case '[': ReadAprsLocatorBeacon(info, result); break;
    case '{': ReadAprsUserDefined(info, result); break;
    case '}': ReadThirdParty(info, telemetry, depth, result); return;
    case 'T':
      if (info[1] == '#') {
        ReadAprsTelemetryReport(info, result);
        break;
      }
      [[fallthrough]];
    default: {
      if (type == '#' || type == '*' || type == '%' || type == '&' || type == ',') {
        result.type = AprsDataType::Other;  // Peet Bros weather, DF, reserved, test data
        break;
      }
      // A '!' position later in the text counts only when it is one.
      const std::size_t bang = FindByte(info.First(kLatePositionWindow), '!');
      if (bang >= info.size() || bang >= kLatePositionWindow) {
        result.typeChar = 0;
        return;
      }
      AprsResult late;
      late.type = AprsDataType::Position;
      late.typeChar = '!';
      late.messaging = false;
      ReadPosition(info, bang + 1, late);
      if (!late.error.Empty() || !late.HasPosition()) {
        result.typeChar = 0;
        return;
      }
      result = late;
    }
  }
  if (result.format != AprsPositionFormat::MicE) result.device = TocallDevice(addresses.destination);
  if (result.telemetry.present && telemetry != nullptr) {
    const AprsTelemetryDefinition* definition = telemetry->Find(addresses.source);
    if (definition != nullptr) ScaleAprsTelemetry(result.telemetry, *definition);
  }
}

// Information fields often end with CR (and LF) from the sender's TNC.
ByteView WithoutLineEnd(ByteView info) {
  std::size_t length = info.size();
  while (length > 0 && (info[length - 1] == '\r' || info[length - 1] == '\n')) --length;
  return info.First(length);
}

}  // namespace

bool StartsLikeAprs(ByteView info) {
  if (info.empty()) return false;
  const std::uint8_t c = info[0];
  if (c == 'T') return info[1] == '#';
  static constexpr std::string_view kIdentifiers = "!=/@`'\x1C\x1D;):><?_$[{}#*%&,";
  return kIdentifiers.find(static_cast<char>(c)) != std::string_view::npos;
}

void DecodeAprsInto(ByteView info, const AprsFrameAddresses& addresses, const AprsTelemetryStore* telemetry,
                    AprsResult& result) {
  Decode(WithoutLineEnd(info), addresses, telemetry, 0, result);
}

AprsResult DecodeAprs(ByteView info, const AprsFrameAddresses& addresses, const AprsTelemetryStore* telemetry) {
  AprsResult result;
  DecodeAprsInto(info, addresses, telemetry, result);
  return result;
}

}  // namespace qw
