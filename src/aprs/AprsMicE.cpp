#include "aprs/AprsMicE.h"

#include <array>

#include "aprs/AprsDevices.h"
#include "aprs/AprsExtensions.h"
#include "aprs/AprsFields.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

constexpr std::size_t kDestinationLength = 6;
constexpr std::size_t kMinimumInfo = 9;  // type, six data bytes, symbol code and table

// One destination character: its digit (-1 for a blank of position ambiguity) and
// its message bit, standard or custom. `valid` is false for characters outside the set.
struct DestinationChar {
  bool valid = false;
  int digit = -1;
  bool bit = false;
  bool custom = false;
  bool high = false;  // P..Z: north, longitude offset 100, west
};

DestinationChar Decode(std::uint8_t c, bool messagePosition) {
  if (IsDigit(c)) return {true, c - '0', false, false, false};
  if (c == 'L') return {true, -1, false, false, false};
  if (c >= 'P' && c <= 'Y') return {true, c - 'P', true, false, true};
  if (c == 'Z') return {true, -1, true, false, true};
  if (messagePosition && c >= 'A' && c <= 'J') return {true, c - 'A', true, true, false};
  if (messagePosition && c == 'K') return {true, -1, true, true, false};
  return {};
}

// The longitude bytes must lie from 0x1C (28, the offset) upwards and be 7-bit.
bool DataByte(std::uint8_t c) { return c >= 28 && c < 0x80; }

// Hex telemetry at the start of a Mic-E comment: five channels in ten hex digits or
// channels one and three in four; a blank or the end follows.
std::size_t ReadMicETelemetry(ByteView comment, AprsResult& result) {
  if (comment[0] != '\'' && comment[0] != '`') return 0;
  std::size_t digits = 0;
  while (IsHexDigit(comment[1 + digits]) && 1 + digits < comment.size()) ++digits;
  if (digits != 10 && digits != 4) return 0;
  if (comment.Has(1 + digits) && comment[1 + digits] != ' ') return 0;
  const auto hex = [&](std::size_t at) {
    const auto nibble = [](std::uint8_t c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; };
    return static_cast<double>(nibble(comment[at]) * 16 + nibble(comment[at + 1]));
  };
  AprsTelemetry& t = result.telemetry;
  t.present = true;
  t.sequence = "MIC";
  if (digits == 10) {
    for (std::size_t i = 0; i < 5; ++i) t.values[i] = hex(1 + 2 * i);
  } else {
    t.values[0] = hex(1);
    t.values[1] = 0;
    t.values[2] = hex(3);
  }
  return 1 + digits + (comment.Has(1 + digits) ? 1 : 0);
}

// "xxx}": the altitude in base 91, metres above 10 km below sea level; at the start of
// the comment or after one mark byte.
std::size_t FindAltitude(ByteView comment, AprsResult& result) {
  for (std::size_t at = 0; at <= 1; ++at) {
    const auto value = ReadBase91(comment, at, 3);
    if (value && comment[at + 3] == '}' && comment.Has(at + 3)) {
      result.altitudeM = static_cast<double>(*value) - 10000.0;
      return at;
    }
  }
  return comment.size();
}

}  // namespace

ShortText MicEMessageName(std::uint8_t bits, bool custom) {
  static constexpr std::array<std::string_view, 8> kStandard = {"Notfall"_cp,    "Priorität"_cp,   "Spezial"_cp,
                                                                "Übernommen"_cp, "Rückkehr"_cp,    "Im Dienst"_cp,
                                                                "Unterwegs"_cp,  "Außer Dienst"_cp};
  if (bits == 0 || !custom) return ShortText(kStandard[bits & 7]);
  ShortText name("Benutzerdefiniert "_cp);
  name += static_cast<char>('0' + (7 - bits));
  return name;
}

void ReadAprsMicE(ByteView info, std::string_view destination, AprsResult& result) {
  result.type = AprsDataType::MicE;
  const std::size_t dash = destination.find('-');
  const std::string_view call = destination.substr(0, dash);
  std::array<DestinationChar, kDestinationLength> chars{};
  bool valid = call.size() == kDestinationLength;
  for (std::size_t i = 0; valid && i < kDestinationLength; ++i) {
    chars[i] = Decode(static_cast<std::uint8_t>(call[i]), i < 3);
    valid = chars[i].valid;
  }
  if (!valid) {
    result.error = AprsError::MicEDestinationInvalid;
    return;
  }
  // Ambiguity: blanks from the right end of the latitude digits, and only there.
  std::uint8_t ambiguity = 0;
  while (ambiguity < 4 && chars[5 - ambiguity].digit < 0) ++ambiguity;
  for (std::size_t i = 0; i + ambiguity < kDestinationLength; ++i)
    if (chars[i].digit < 0) {
      result.error = AprsError::MicEDestinationInvalid;
      return;
    }
  const auto digit = [&](std::size_t i) { return chars[i].digit < 0 ? 0 : chars[i].digit; };
  const int latDegrees = digit(0) * 10 + digit(1);
  const double latMinutes =
      digit(2) * 10 + digit(3) + digit(4) * 0.1 + digit(5) * 0.01 + kAmbiguityMiddleMinutes[ambiguity];
  if (latDegrees > 89 || latMinutes >= 60) {
    result.error = AprsError::MicELatitudeInvalid;
    return;
  }

  if (info.size() < kMinimumInfo) {
    result.error = AprsError::MicEShort;
    return;
  }
  for (std::size_t i = 1; i <= 3; ++i)
    if (!DataByte(info[i])) {
      result.error = AprsError::MicELongitudeInvalid;
      return;
    }
  int lonDegrees = info[1] - 28 + (chars[4].high ? 100 : 0);
  if (lonDegrees >= 180 && lonDegrees <= 189)
    lonDegrees -= 80;
  else if (lonDegrees >= 190 && lonDegrees <= 199)
    lonDegrees -= 190;
  int lonMinutes = info[2] - 28;
  if (lonMinutes >= 60) lonMinutes -= 60;
  int lonHundredths = info[3] - 28;
  if (lonDegrees > 179 || lonMinutes >= 60 || lonHundredths >= 100) {
    result.error = AprsError::MicELongitudeInvalid;
    return;
  }
  // The latitude's blanks cover the same longitude digits.
  double lonValue = 0;
  switch (ambiguity) {
    case 0: lonValue = lonMinutes + lonHundredths * 0.01; break;
    case 1: lonValue = lonMinutes + (lonHundredths / 10) * 0.1; break;
    case 2: lonValue = lonMinutes; break;
    case 3: lonValue = (lonMinutes / 10) * 10; break;
    default: break;
  }
  lonValue += kAmbiguityMiddleMinutes[ambiguity];

  // The symbol, and the mangled form with one speed/course byte lost.
  std::size_t commentStart = 9;
  if (IsSymbolTable(info[8], false) && IsSymbolCode(info[7]) && DataByte(info[4]) && DataByte(info[5]) &&
      DataByte(info[6])) {
    result.symbolCode = static_cast<char>(info[7]);
    result.symbolTable = static_cast<char>(info[8]);
    int speed = (info[4] - 28) * 10 + (info[5] - 28) / 10;
    if (speed >= 800) speed -= 800;
    int course = ((info[5] - 28) % 10) * 100 + (info[6] - 28);
    if (course >= 400) course -= 400;
    result.speedKmh = speed * kKnotsToKmh;
    result.courseDeg = static_cast<std::uint16_t>(course > 360 ? 0 : course);
  } else if (IsSymbolTable(info[7], false) && IsSymbolCode(info[6])) {
    result.symbolCode = static_cast<char>(info[6]);
    result.symbolTable = static_cast<char>(info[7]);
    result.micEMangled = true;
    commentStart = 8;
  } else {
    result.error = AprsError::SymbolTableInvalid;
    return;
  }

  result.format = AprsPositionFormat::MicE;
  const double lat = latDegrees + latMinutes / 60.0;
  const double lon = lonDegrees + lonValue / 60.0;
  result.latitude = chars[3].high ? lat : -lat;
  result.longitude = chars[5].high ? -lon : lon;
  result.ambiguity = ambiguity;
  result.resolutionM = kAmbiguityResolutionM[ambiguity];
  result.micEMessage =
      static_cast<std::uint8_t>((chars[0].bit ? 4 : 0) | (chars[1].bit ? 2 : 0) | (chars[2].bit ? 1 : 0));
  result.micECustom = chars[0].custom || chars[1].custom || chars[2].custom;

  ByteView comment = info.Sub(commentStart);
  comment = comment.Sub(ReadMicETelemetry(comment, result));
  // The type code and the device mark are no part of the user's text.
  const AprsMicEMarks marks = MicEMarks(comment);
  result.device = marks.device;
  comment = comment.Sub(marks.lead, comment.size() - marks.lead - marks.trail);
  const std::size_t altitude = FindAltitude(comment, result);
  if (altitude < comment.size()) {
    // The comment without the four altitude bytes.
    std::array<std::uint8_t, 256> joined{};
    const ByteView head = comment.First(altitude);
    const ByteView tail = comment.Sub(altitude + 4);
    std::size_t length = 0;
    for (std::size_t i = 0; i < head.size() && length < joined.size(); ++i) joined[length++] = head[i];
    for (std::size_t i = 0; i < tail.size() && length < joined.size(); ++i) joined[length++] = tail[i];
    ReadAprsComment(ByteView(joined.data(), length), result);
  } else {
    ReadAprsComment(comment, result);
  }
}

}  // namespace qw
