#include "aprs/AprsUltimeter.h"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "aprs/AprsFields.h"

namespace qw {
namespace {

constexpr std::size_t kMaxFields = 13;
constexpr std::size_t kFieldLength = 4;

// The fields from the start of `data`: a value, or nothing for "----"; the count read
// stops at the first group that is neither.
struct Fields {
  std::array<std::optional<std::int32_t>, kMaxFields> value{};
  std::size_t count = 0;
  std::size_t used = 0;
  std::optional<std::int32_t> operator[](std::size_t i) const { return i < count ? value[i] : std::nullopt; }
};

Fields ReadFields(ByteView data) {
  Fields f;
  while (f.count < kMaxFields && data.Has(f.used, kFieldLength)) {
    const ByteView group = data.Sub(f.used, kFieldLength);
    if (group.Chars() == "----") {
      f.value[f.count] = std::nullopt;
    } else {
      std::int32_t v = 0;
      for (std::size_t i = 0; i < kFieldLength; ++i) {
        const std::uint8_t c = group[i];
        if (!IsHexDigit(c)) return f;
        v = v * 16 + (IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
      }
      f.value[f.count] = v;
    }
    ++f.count;
    f.used += kFieldLength;
  }
  return f;
}

std::optional<double> Signed(std::optional<std::int32_t> v) {
  if (!v) return std::nullopt;
  return static_cast<double>(*v >= 0x8000 ? *v - 0x10000 : *v);
}

std::optional<double> Kmh(std::optional<std::int32_t> tenths) {
  if (!tenths) return std::nullopt;
  return *tenths / 10.0;
}

std::optional<double> Celsius(std::optional<std::int32_t> tenthsF) {
  const auto f = Signed(tenthsF);
  if (!f) return std::nullopt;
  return (*f / 10.0 - 32) * 5.0 / 9.0;
}

std::optional<double> Millimetres(std::optional<std::int32_t> hundredthsInch) {
  if (!hundredthsInch) return std::nullopt;
  return *hundredthsInch * kHundredthInchToMm;
}

// The direction's high byte may hold a calibration mark; the low byte is the angle.
std::optional<std::uint16_t> Direction(std::optional<std::int32_t> v) {
  if (!v) return std::nullopt;
  return static_cast<std::uint16_t>(std::lround((*v & 0xFF) * 360.0 / 256.0));
}

std::optional<std::uint8_t> Humidity(std::optional<std::int32_t> tenths) {
  if (!tenths) return std::nullopt;
  const long pct = std::lround(*tenths / 10.0);
  if (pct < 1 || pct > 100) return std::nullopt;
  return static_cast<std::uint8_t>(pct);
}

std::optional<double> Pressure(std::optional<std::int32_t> tenths) {
  if (!tenths || *tenths == 0) return std::nullopt;
  return *tenths / 10.0;
}

// Sets the weather and the comment after the fields; an error when none was read.
void Finish(ByteView data, const Fields& f, AprsResult& result) {
  result.hasWeather = result.weather.Any();
  if (f.count == 0 || !result.hasWeather) {
    result.error = AprsError::UltimeterInvalid;
    return;
  }
  result.comment = TrimRight(TextOf(data.Sub(f.used)));
}

}  // namespace

void ReadAprsUltimeterPacket(ByteView info, AprsResult& result) {
  const ByteView data = info.Sub(5);
  const Fields f = ReadFields(data);
  AprsWeather& w = result.weather;
  w.windGustKmh = Kmh(f[0]);
  w.windDirectionDeg = Direction(f[1]);
  w.temperatureC = Celsius(f[2]);
  w.rainTotalMm = Millimetres(f[3]);
  w.pressureHpa = Pressure(f[4]);
  w.humidityPct = Humidity(f[8]);
  w.rainMidnightMm = Millimetres(f[11]);
  w.windSpeedKmh = Kmh(f[12]);
  Finish(data, f, result);
}

void ReadAprsUltimeterLogging(ByteView info, AprsResult& result) {
  const ByteView data = info.Sub(2);
  const Fields f = ReadFields(data);
  AprsWeather& w = result.weather;
  // The one-minute average is APRS's wind speed; without it, the speed of the moment.
  w.windSpeedKmh = f.count > 11 ? Kmh(f[11]) : Kmh(f[0]);
  w.windDirectionDeg = Direction(f[1]);
  w.temperatureC = Celsius(f[2]);
  w.rainTotalMm = Millimetres(f[3]);
  w.pressureHpa = Pressure(f[4]);
  w.temperatureInsideC = Celsius(f[5]);
  w.humidityPct = Humidity(f[6]);
  w.humidityInsidePct = Humidity(f[7]);
  w.rainMidnightMm = Millimetres(f[10]);
  Finish(data, f, result);
}

}  // namespace qw
