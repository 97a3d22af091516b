#include "aprs/AprsPosition.h"

#include <array>
#include <cmath>

#include "aprs/AprsExtensions.h"
#include "aprs/AprsFields.h"
#include "aprs/AprsWeather.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

constexpr double kCompressedResolution = 0.291;

// Degrees and minutes of an uncompressed coordinate: `degreeDigits` degree digits,
// two minute digits, '.', two hundredths digits. The last `ambiguity` digits may be
// blanks; they stand for the middle of what they cover.
std::optional<double> ReadUncompressedAngle(ByteView field, std::size_t degreeDigits, std::uint8_t ambiguity) {
  if (field[degreeDigits + 2] != '.') return std::nullopt;
  std::array<std::uint8_t, 7> digits{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < degreeDigits + 5; ++i)
    if (i != degreeDigits + 2) digits[count++] = field[i];
  // Blanked positions, counted from the right: hundredths, tenths, minute units, minute tens.
  for (std::size_t k = 0; k < ambiguity; ++k) digits[count - 1 - k] = '0';
  for (std::size_t i = 0; i < count; ++i)
    if (!IsDigit(digits[i])) return std::nullopt;
  int degrees = 0;
  for (std::size_t i = 0; i < degreeDigits; ++i) degrees = degrees * 10 + (digits[i] - '0');
  double minutes = (digits[degreeDigits] - '0') * 10 + (digits[degreeDigits + 1] - '0') +
                   (digits[degreeDigits + 2] - '0') * 0.1 + (digits[degreeDigits + 3] - '0') * 0.01;
  minutes += kAmbiguityMiddleMinutes[ambiguity];
  if (minutes >= 60) return std::nullopt;
  return degrees + minutes / 60.0;
}

AprsError ParseUncompressed(ByteView data, AprsPositionFix& fix) {
  if (!data.Has(0, kUncompressedPositionLength)) return AprsError::PositionShort;
  // Ambiguity: blanks in the latitude from its right end.
  static constexpr std::array<std::size_t, 4> kBlankable = {6, 5, 3, 2};
  std::uint8_t ambiguity = 0;
  while (ambiguity < kBlankable.size() && data[kBlankable[ambiguity]] == ' ') ++ambiguity;
  const auto lat = ReadUncompressedAngle(data.Sub(0, 8), 2, ambiguity);
  const auto lon = ReadUncompressedAngle(data.Sub(9, 9), 3, ambiguity);
  const std::uint8_t ns = data[7];
  const std::uint8_t ew = data[17];
  const bool nsOk = ns == 'N' || ns == 'S' || ns == 'n' || ns == 's';
  const bool ewOk = ew == 'E' || ew == 'W' || ew == 'e' || ew == 'w';
  if (!lat || !lon || !nsOk || !ewOk || *lat > 90 || *lon > 180) return AprsError::PositionInvalid;
  if (!IsSymbolTable(data[8], false) || !IsSymbolCode(data[18])) return AprsError::SymbolTableInvalid;
  fix.format = AprsPositionFormat::Uncompressed;
  fix.latitude = (ns == 'S' || ns == 's') ? -*lat : *lat;
  fix.longitude = (ew == 'W' || ew == 'w') ? -*lon : *lon;
  fix.ambiguity = ambiguity;
  fix.resolutionM = kAmbiguityResolutionM[ambiguity];
  fix.symbolTable = static_cast<char>(data[8]);
  fix.symbolCode = static_cast<char>(data[18]);
  fix.length = kUncompressedPositionLength;
  return AprsError::None;
}

AprsError ParseCompressed(ByteView data, AprsPositionFix& fix) {
  if (!data.Has(0, kCompressedPositionLength)) return AprsError::CompressedShort;
  const std::uint8_t table = data[0];
  const auto y = ReadBase91(data, 1, 4);
  const auto x = ReadBase91(data, 5, 4);
  if (!IsSymbolTable(table, true)) return AprsError::SymbolTableInvalid;
  if (!y || !x) return AprsError::CompressedInvalid;
  const double lat = 90.0 - *y / 380926.0;
  const double lon = -180.0 + *x / 190463.0;
  if (lat < -90 || lat > 90 || lon < -180 || lon > 180 || !IsSymbolCode(data[9])) return AprsError::CompressedInvalid;
  fix.format = AprsPositionFormat::Compressed;
  fix.latitude = lat;
  fix.longitude = lon;
  fix.ambiguity = 0;
  fix.resolutionM = kCompressedResolution;
  fix.symbolTable = (table >= 'a' && table <= 'j') ? static_cast<char>('0' + (table - 'a')) : static_cast<char>(table);
  fix.symbolCode = static_cast<char>(data[9]);
  fix.length = kCompressedPositionLength;
  return AprsError::None;
}

// The compressed form's cs bytes and compression type: course and speed, the radio
// range, or the altitude.
void ReadCompressedExtension(ByteView data, AprsResult& result) {
  const std::uint8_t c = data[10];
  const std::uint8_t s = data[11];
  const std::uint8_t t = data[12];
  if (c == ' ' || !IsBase91(c) || !IsBase91(s)) return;
  if (IsBase91(t) && ((t - 33) & 0x18) == 0x10) {
    // The fix came from a GGA sentence: cs is the altitude, 1.002 to the power cs feet.
    result.altitudeM = std::pow(1.002, (c - 33) * 91 + (s - 33)) * kFeetToMetres;
  } else if (c == '{') {
    result.rangeKm = 2.0 * std::pow(1.08, s - 33) * kMilesToKm;
  } else if (c <= 'z') {
    // Course 0 stands for north here (the form has no unknown course).
    const int course = (c - 33) * 4;
    result.courseDeg = static_cast<std::uint16_t>(course == 0 ? 360 : course);
    result.speedKmh = (std::pow(1.08, s - 33) - 1.0) * kKnotsToKmh;
  }
}

}  // namespace

AprsError ParseAprsPosition(ByteView data, AprsPositionFix& fix) {
  return IsDigit(data[0]) ? ParseUncompressed(data, fix) : ParseCompressed(data, fix);
}

std::size_t ReadAprsPosition(ByteView data, AprsResult& result) {
  AprsPositionFix fix;
  result.error = ParseAprsPosition(data, fix);
  if (result.HasError()) return 0;
  result.format = fix.format;
  result.latitude = fix.latitude;
  result.longitude = fix.longitude;
  result.ambiguity = fix.ambiguity;
  result.resolutionM = fix.resolutionM;
  result.symbolTable = fix.symbolTable;
  result.symbolCode = fix.symbolCode;
  if (fix.format == AprsPositionFormat::Compressed) ReadCompressedExtension(data, result);
  return fix.length;
}

void ReadAprsPositionTail(ByteView data, AprsResult& result) {
  std::size_t used = 0;
  const bool weather = result.symbolCode == '_';
  if (result.format == AprsPositionFormat::Uncompressed) used = ReadAprsDataExtension(data, result);
  ByteView rest = data.Sub(used);
  if (weather) {
    // The weather symbol: course and speed were the wind (".../..." when unknown).
    const bool windField = result.format == AprsPositionFormat::Uncompressed && used == 7;
    result.weather.windDirectionDeg = result.courseDeg;
    // Uncompressed wind is written in mph, the compressed cs in knots.
    if (result.speedKmh)
      result.weather.windSpeedKmh = result.format == AprsPositionFormat::Compressed
                                        ? *result.speedKmh
                                        : *result.speedKmh / kKnotsToKmh * kMphToKmh;
    result.courseDeg.reset();
    result.speedKmh.reset();
    rest = rest.Sub(ReadAprsWeatherFields(rest, result, windField || result.weather.windSpeedKmh.has_value()));
    // Only a report with values is one: a weather symbol alone is a position.
    result.hasWeather = result.weather.Any();
  }
  ReadAprsComment(rest, result);
}

}  // namespace qw
