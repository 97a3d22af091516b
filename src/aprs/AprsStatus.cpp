#include "aprs/AprsStatus.h"

#include "aprs/AprsFields.h"
#include "aprs/AprsTimestamp.h"
#include "aprs/Maidenhead.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

// Half the north-south size of a locator square in metres, by its length 2, 4, 6, 8.
double LocatorResolution(std::size_t length) {
  switch (length) {
    case 2: return 555000;
    case 4: return 55500;
    case 6: return 2300;
    default: return 230;
  }
}

bool LooksLikeLocator(ByteView text, std::size_t length) {
  if (!text.Has(0, length)) return false;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t c = text[i];
    const bool letters = (i % 4) < 2;
    if (letters ? !IsAlpha(c) : !IsDigit(c)) return false;
  }
  return LocatorCentre(text.First(length).Chars()).has_value();
}

}  // namespace

bool SetLocatorPosition(std::string_view locator, AprsResult& result) {
  const auto centre = LocatorCentre(locator);
  if (!centre) return false;
  result.format = AprsPositionFormat::Maidenhead;
  result.latitude = centre->latitude;
  result.longitude = centre->longitude;
  result.resolutionM = LocatorResolution(locator.size());
  result.locator = ShortText(locator);
  return true;
}

void ReadAprsStatus(ByteView info, AprsResult& result) {
  result.type = AprsDataType::Status;
  ByteView text = info.Sub(1);
  // Only the zulu day form is allowed in a status report.
  if (text.Has(0, kAprsTimestampLength) && text[6] == 'z' && ReadAprsTimestamp(text, result.timestamp))
    text = text.Sub(kAprsTimestampLength);
  // A locator with a symbol: IO91SX/G or IO91/G, then a blank or the end.
  for (const std::size_t length : {std::size_t{6}, std::size_t{4}}) {
    if (result.timestamp.kind != AprsTimestampKind::None || !LooksLikeLocator(text, length)) continue;
    const std::uint8_t table = text[length];
    const std::uint8_t code = text[length + 1];
    if (!text.Has(length, 2) || !IsSymbolTable(table, false) || !IsSymbolCode(code)) continue;
    if (text.Has(length + 2) && text[length + 2] != ' ' && text[length + 2] != '^') continue;
    SetLocatorPosition(text.First(length).Chars(), result);
    result.symbolTable = static_cast<char>(table);
    result.symbolCode = static_cast<char>(code);
    text = text.Sub(length + 2 + (text[length + 2] == ' ' ? 1 : 0));
    break;
  }
  // Beam heading and power at the end: ^HP.
  if (text.size() >= 3 && text[text.size() - 3] == '^') {
    const std::uint8_t h = text[text.size() - 2];
    const std::uint8_t p = text[text.size() - 1];
    if ((IsDigit(h) || IsUpper(h)) && IsDigit(p)) {
      result.beamHeadingDeg = static_cast<std::uint16_t>(IsDigit(h) ? (h - '0') * 10 : (h - 'A' + 10) * 10);
      result.erpW = static_cast<std::uint16_t>((p - '0') * (p - '0') * 10);
      text = text.First(text.size() - 3);
    }
  }
  result.status = TrimRight(TextOf(text));
}

void ReadAprsCapabilities(ByteView info, AprsResult& result) {
  result.type = AprsDataType::Capabilities;
  result.status = TrimRight(TextOf(info.Sub(1)));
}

void ReadAprsQuery(ByteView info, AprsResult& result) {
  result.type = AprsDataType::Query;
  const std::size_t end = FindByte(info, '?', 1);
  if (end >= info.size() || end == 1) {
    result.error = AprsError::QueryUnclosed;
    return;
  }
  result.query = TextOf(info.Sub(1, end - 1));
  result.comment = TrimRight(TextOf(info.Sub(end + 1)));
}

void ReadAprsLocatorBeacon(ByteView info, AprsResult& result) {
  result.type = AprsDataType::Maidenhead;
  const std::size_t close = FindByte(info, ']', 1);
  const ByteView locator = info.Sub(1, close - 1);
  if (close >= info.size() || (locator.size() != 4 && locator.size() != 6) ||
      !LooksLikeLocator(locator, locator.size())) {
    result.error = AprsError::LocatorInvalid;
    return;
  }
  SetLocatorPosition(locator.Chars(), result);
  std::size_t first = close + 1;
  while (first < info.size() && info[first] == ' ') ++first;
  result.comment = TrimRight(TextOf(info.Sub(first)));
}

void ReadAprsUserDefined(ByteView info, AprsResult& result) {
  result.type = AprsDataType::UserDefined;
  result.status = TextOf(info.Sub(1));
}

}  // namespace qw
