#include "aprs/AprsNmea.h"

#include <array>
#include <cmath>

#include "aprs/AprsFields.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

constexpr std::size_t kMaxFields = 16;

struct Fields {
  std::array<ByteView, kMaxFields> field{};
  std::size_t count = 0;
  ByteView operator[](std::size_t i) const { return i < count ? field[i] : ByteView(); }
};

std::optional<double> Number(ByteView field) {
  std::size_t used = 0;
  const auto value = ReadDecimal(field, used);
  if (!value || used != field.size()) return std::nullopt;
  return value;
}

// ddmm.mmmm (latitude) or dddmm.mmmm (longitude) with its hemisphere letter.
std::optional<double> Coordinate(ByteView value, ByteView hemisphere, double limit) {
  const auto raw = Number(value);
  if (!raw || *raw < 0 || hemisphere.size() != 1) return std::nullopt;
  const double degrees = std::floor(*raw / 100);
  const double minutes = *raw - degrees * 100;
  const double angle = degrees + minutes / 60;
  if (minutes >= 60 || angle > limit) return std::nullopt;
  const std::uint8_t h = hemisphere[0];
  if (h == 'S' || h == 'W') return -angle;
  if (h == 'N' || h == 'E') return angle;
  return std::nullopt;
}

bool SetPosition(Fields& f, std::size_t latAt, AprsResult& result) {
  const auto lat = Coordinate(f[latAt], f[latAt + 1], 90);
  const auto lon = Coordinate(f[latAt + 2], f[latAt + 3], 180);
  if (!lat || !lon) return false;
  result.format = AprsPositionFormat::Nmea;
  result.latitude = lat;
  result.longitude = lon;
  // Precision of the minutes written: 0.0001 minute is about 0.2 m.
  const std::size_t dot = FindByte(f[latAt], '.');
  const std::size_t decimals = dot < f[latAt].size() ? f[latAt].size() - dot - 1 : 0;
  result.resolutionM = 1852.0 * std::pow(10.0, -static_cast<double>(decimals));
  return true;
}

void SetTime(ByteView field, AprsResult& result) {
  const auto h = ReadDigits(field, 0, 2), m = ReadDigits(field, 2, 2), s = ReadDigits(field, 4, 2);
  if (h && m && s && *h < 24 && *m < 60 && *s < 60)
    result.timestamp = {
        AprsTimestampKind::HourMinuteSecond, 0, 0, static_cast<std::uint8_t>(*h), static_cast<std::uint8_t>(*m),
        static_cast<std::uint8_t>(*s)};
}

}  // namespace

void ReadAprsNmea(ByteView info, AprsResult& result) {
  result.type = AprsDataType::Nmea;
  // The checksum: XOR of the bytes between '$' and '*'.
  const std::size_t star = FindByte(info, '*', 1);
  ByteView sentence = info.Sub(1, star - 1);
  if (star < info.size()) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < sentence.size(); ++i) sum ^= sentence[i];
    const std::uint8_t h = info[star + 1], l = info[star + 2];
    const auto nibble = [](std::uint8_t c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; };
    if (!IsHexDigit(h) || !IsHexDigit(l) || static_cast<std::uint8_t>(nibble(h) * 16 + nibble(l)) != sum) {
      result.error = AprsError::NmeaChecksumInvalid;
      return;
    }
    result.nmeaChecksumOk = true;
  }
  // Sentences end with CR LF on the serial line; some trackers send them along.
  while (!sentence.empty() && (sentence[sentence.size() - 1] == '\r' || sentence[sentence.size() - 1] == '\n'))
    sentence = sentence.First(sentence.size() - 1);
  Fields f;
  std::size_t start = 0;
  while (f.count < kMaxFields && start <= sentence.size()) {
    const std::size_t comma = FindByte(sentence, ',', start);
    f.field[f.count++] = sentence.Sub(start, comma - start);
    start = comma + 1;
  }
  result.nmeaSentence = TextOf(f[0]);
  const std::string_view kind = f[0].Chars().size() == 5 ? f[0].Chars().substr(2) : std::string_view();
  bool ok = true;
  if (kind == "RMC") {
    ok = f[2].Chars() == "A" && SetPosition(f, 3, result);
    if (ok) {
      SetTime(f[1], result);
      if (const auto knots = Number(f[7])) result.speedKmh = *knots * kKnotsToKmh;
      if (const auto course = Number(f[8]); course && *course >= 0 && *course <= 360)
        result.courseDeg = static_cast<std::uint16_t>(std::lround(*course));
    }
  } else if (kind == "GGA") {
    ok = !f[6].empty() && f[6].Chars() != "0" && SetPosition(f, 2, result);
    if (ok) {
      SetTime(f[1], result);
      if (const auto metres = Number(f[9]); metres && f[10].Chars() == "M") result.altitudeM = *metres;
    }
  } else if (kind == "GLL") {
    ok = (f[6].empty() || f[6].Chars() == "A") && SetPosition(f, 1, result);
    if (ok) SetTime(f[5], result);
  }
  if (!ok) result.error = AprsError::NmeaNoFix;
}

}  // namespace qw
