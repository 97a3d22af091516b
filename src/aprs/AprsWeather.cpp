#include "aprs/AprsWeather.h"

#include "aprs/AprsFields.h"
#include "aprs/AprsTimestamp.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

// A field's value: digits (the temperature may be negative), or blanks or dots for
// "no value" (taken, but nothing set).
struct FieldValue {
  bool taken = false;
  std::optional<std::int32_t> value;
};

FieldValue ReadField(ByteView data, std::size_t offset, std::size_t width, bool signedValue) {
  if (!data.Has(offset, width)) return {};
  bool unknown = true;
  for (std::size_t i = offset; i < offset + width; ++i)
    if (data[i] != '.' && data[i] != ' ') unknown = false;
  if (unknown) return {true, std::nullopt};
  if (signedValue) {
    const auto value = ReadSignedDigits(data, offset, width);
    if (!value) return {};
    return {true, *value};
  }
  const auto value = ReadDigits(data, offset, width);
  if (!value) return {};
  return {true, static_cast<std::int32_t>(*value)};
}

// The software and unit letters that close a report: a short word of letters and digits.
bool IsSoftwareWord(ByteView data) {
  if (data.size() < 2 || data.size() > 5) return false;
  for (std::size_t i = 0; i < data.size(); ++i)
    if (!IsAlnum(data[i]) && data[i] != '-' && data[i] != '_') return false;
  return true;
}

}  // namespace

std::size_t ReadAprsWeatherFields(ByteView data, AprsResult& result, bool windSeen) {
  AprsWeather& wx = result.weather;
  std::size_t at = 0;
  bool any = windSeen;
  while (at < data.size()) {
    const std::uint8_t letter = data[at];
    std::size_t width = 3;
    bool signedValue = false;
    switch (letter) {
      case 'h': width = 2; break;
      case 'b': width = 5; break;
      case 't': signedValue = true; break;
      case 'c':
      case 's':
      case 'g':
      case 'r':
      case 'p':
      case 'P':
      case 'L':
      case 'l':
      case '#': break;
      default: width = 0;
    }
    if (width == 0) break;
    const FieldValue field = ReadField(data, at + 1, width, signedValue);
    if (!field.taken) break;
    at += 1 + width;
    any = true;
    if (!field.value) {
      if (letter == 'c' || letter == 's') windSeen = windSeen || letter == 's';
      continue;
    }
    const std::int32_t v = *field.value;
    switch (letter) {
      case 'c': wx.windDirectionDeg = static_cast<std::uint16_t>(v); break;
      case 's':
        if (windSeen) {
          wx.snow24hCm = v * kInchToCm;
        } else {
          wx.windSpeedKmh = v * kMphToKmh;
          windSeen = true;
        }
        break;
      case 'g': wx.windGustKmh = v * kMphToKmh; break;
      case 't': wx.temperatureC = (v - 32) * 5.0 / 9.0; break;
      case 'r': wx.rain1hMm = v * kHundredthInchToMm; break;
      case 'p': wx.rain24hMm = v * kHundredthInchToMm; break;
      case 'P': wx.rainMidnightMm = v * kHundredthInchToMm; break;
      case 'h': wx.humidityPct = static_cast<std::uint8_t>(v == 0 ? 100 : (v > 100 ? 100 : v)); break;
      case 'b': wx.pressureHpa = v / 10.0; break;
      case 'L': wx.luminosityWm2 = static_cast<std::uint16_t>(v); break;
      case 'l': wx.luminosityWm2 = static_cast<std::uint16_t>(v + 1000); break;
      case '#': wx.rainCounter = static_cast<std::uint16_t>(v); break;
      default: break;
    }
  }
  result.hasWeather = wx.Any();
  if (any && IsSoftwareWord(data.Sub(at))) {
    wx.software = TextOf(data.Sub(at));
    at = data.size();
  }
  return at;
}

void ReadAprsPositionlessWeather(ByteView data, AprsResult& result) {
  result.type = AprsDataType::Weather;
  if (!ReadAprsMonthTimestamp(data, result.timestamp)) {
    result.error = AprsError::WeatherTimestampInvalid;
    return;
  }
  const ByteView fields = data.Sub(8);
  const std::size_t used = ReadAprsWeatherFields(fields, result, false);
  if (used == 0) {
    result.error = AprsError::WeatherEmpty;
    return;
  }
  result.comment = TrimRight(TextOf(fields.Sub(used)));
}

}  // namespace qw
