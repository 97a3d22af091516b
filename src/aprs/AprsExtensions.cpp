#include "aprs/AprsExtensions.h"

#include <cmath>
#include <string_view>

#include "aprs/AprsFields.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::size_t kExtensionLength = 7;

bool StartsWith(ByteView data, std::string_view prefix) { return data.First(prefix.size()).Chars() == prefix; }

// Height of the PHG and DFS forms: 10 feet times two to the power of the code.
std::uint32_t HeightMetres(std::uint8_t code) {
  return static_cast<std::uint32_t>(std::lround(10.0 * std::pow(2.0, code - '0') * kFeetToMetres));
}

// Course and speed "ddd/ddd"; blanks or dots stand for unknown values.
bool ReadCourseSpeed(ByteView data, AprsResult& result) {
  if (data[3] != '/') return false;
  const auto course = ReadDigits(data, 0, 3);
  const auto speed = ReadDigits(data, 4, 3);
  const auto unknown = [&](std::size_t at) {
    for (std::size_t i = at; i < at + 3; ++i)
      if (data[i] != '.' && data[i] != ' ') return false;
    return true;
  };
  if ((!course && !unknown(0)) || (!speed && !unknown(4))) return false;
  if (course && *course > 360) return false;
  if (course && *course > 0) result.courseDeg = static_cast<std::uint16_t>(*course);
  if (speed) result.speedKmh = *speed * kKnotsToKmh;
  return true;
}

// The four digits of PHGphgd and DFSshgd after their `prefix`: a first value, the
// height code (a digit, or a character above '9' for the greater heights), the gain
// and the directivity code (0 for omnidirectional, 1..8 in steps of 45 degrees).
struct FourCodes {
  std::uint8_t first = 0;
  std::uint32_t heightM = 0;
  std::uint8_t gainDb = 0;
  std::uint16_t directivityDeg = 0;
};

std::optional<FourCodes> ReadFourCodes(ByteView data, std::string_view prefix) {
  if (!StartsWith(data, prefix) || !IsDigit(data[3]) || data[4] < '0' || data[4] > '~' || !IsDigit(data[5]) ||
      !IsDigit(data[6]) || data[6] > '8')
    return std::nullopt;
  return FourCodes{static_cast<std::uint8_t>(data[3] - '0'), HeightMetres(data[4]),
                   static_cast<std::uint8_t>(data[5] - '0'), static_cast<std::uint16_t>((data[6] - '0') * 45)};
}

// PHGphgd, and APRS 1.2's PHGphgdR/ with the beacon rate R (per hour, 1..9 and A..Z
// for 10..35) before the slash; returns the bytes taken (the slash stays, as after the
// four-digit form).
std::size_t ReadPhg(ByteView data, AprsResult& result) {
  const auto codes = ReadFourCodes(data, "PHG");
  if (!codes) return 0;
  // The power code squared is the power in watts.
  result.phg = AprsPhg{static_cast<std::uint16_t>(codes->first * codes->first), codes->heightM, codes->gainDb,
                       codes->directivityDeg, 0};
  const std::uint8_t rate = data[kExtensionLength];
  if (data.Has(kExtensionLength, 2) && data[kExtensionLength + 1] == '/' && (IsDigit(rate) || IsUpper(rate))) {
    result.phg->rate = static_cast<std::uint8_t>(IsDigit(rate) ? rate - '0' : rate - 'A' + 10);
    return kExtensionLength + 1;
  }
  return kExtensionLength;
}

bool ReadDfs(ByteView data, AprsResult& result) {
  const auto codes = ReadFourCodes(data, "DFS");
  if (!codes) return false;
  result.dfs = AprsDfs{codes->first, codes->heightM, codes->gainDb, codes->directivityDeg};
  return true;
}

bool ReadRange(ByteView data, AprsResult& result) {
  if (!StartsWith(data, "RNG")) return false;
  const auto miles = ReadDigits(data, 3, 4);
  if (!miles) return false;
  result.rangeKm = *miles * kMilesToKm;
  return true;
}

// Tyy/Cxx of an area object; a line may add its corridor width {www}.
std::size_t ReadArea(ByteView data, AprsResult& result) {
  const auto lat = ReadDigits(data, 1, 2);
  const auto lon = ReadDigits(data, 5, 2);
  if (!IsDigit(data[0]) || !lat || data[3] != '/' || !IsAlnum(data[4]) || !lon) return 0;
  AprsArea area;
  const std::uint8_t shape = static_cast<std::uint8_t>(data[0] - '0');
  area.shape = shape;
  area.filled = shape >= 5;
  area.latOffsetDeg = *lat * *lat / 100.0;
  area.lonOffsetDeg = *lon * *lon / 100.0;
  area.colour = static_cast<std::uint8_t>(IsDigit(data[4]) ? data[4] - '0' : data[4]);
  std::size_t used = kExtensionLength;
  if ((shape == 1 || shape == 6) && data[used] == '{') {
    const std::size_t close = FindByte(data, '}', used);
    std::size_t taken = 0;
    const auto width = ReadDecimal(data.Sub(used + 1, close - used - 1), taken);
    if (close < data.size() && width && taken == close - used - 1) {
      area.corridorWidthMiles = *width;
      used = close + 1;
    }
  }
  result.area = area;
  return used;
}

// The DAO letters add a digit to both coordinates: a decimal digit of a thousandth of a
// minute (datum letter upper case) or a base-91 digit of a hundredth of a minute (lower
// case). A position with blanked digits takes only the datum.
void ApplyDao(std::uint8_t datum, std::uint8_t latChar, std::uint8_t lonChar, AprsResult& result) {
  result.daoDatum = static_cast<char>(datum);
  if (!result.HasPosition() || result.ambiguity != 0) return;
  const bool compressed = result.format == AprsPositionFormat::Compressed;
  double latExtra = 0, lonExtra = 0;
  if (IsUpper(datum) && IsDigit(latChar) && IsDigit(lonChar)) {
    latExtra = (latChar - '0') * 0.001;
    lonExtra = (lonChar - '0') * 0.001;
    if (!compressed) result.resolutionM = 1.852;
  } else if (IsLower(datum) && IsBase91(latChar) && IsBase91(lonChar)) {
    latExtra = (latChar - 33) / 91.0 * 0.01;
    lonExtra = (lonChar - 33) / 91.0 * 0.01;
    if (!compressed) result.resolutionM = 0.1852;
  } else {
    return;
  }
  const auto add = [](double value, double minutes) { return value < 0 ? value - minutes / 60 : value + minutes / 60; };
  result.latitude = add(*result.latitude, latExtra);
  result.longitude = add(*result.longitude, lonExtra);
}

// Base-91 comment telemetry (APRS 1.2): |ss11[22[33[44[55[bb]]]]]| with a sequence,
// one to five values and, after all five, the eight bits (B1 the lowest); every pair of
// characters one base-91 number from 0 to 8280. The last such group in the comment
// counts, and leaves it.
void RemoveCommentTelemetry(ShortText& comment, AprsResult& result) {
  constexpr std::size_t kMinPairs = 2, kMaxPairs = 7;
  const std::string_view text = comment.View();
  for (std::size_t close = text.rfind('|'); close != std::string_view::npos && close > 0;
       close = text.rfind('|', close - 1)) {
    const std::size_t open = text.rfind('|', close - 1);
    if (open == std::string_view::npos) return;
    const std::size_t length = close - open - 1;
    if (length % 2 != 0 || length < 2 * kMinPairs || length > 2 * kMaxPairs) continue;
    const ByteView group(text.substr(open + 1, length));
    bool valid = true;
    for (std::size_t i = 0; i < length && valid; ++i) valid = group[i] >= '!' && group[i] <= '{';
    if (!valid) continue;
    AprsTelemetry& t = result.telemetry;
    t = AprsTelemetry();
    t.present = true;
    t.sequence = WordToText(static_cast<std::uint16_t>(*ReadBase91(group, 0, 2)));
    const std::size_t values = length / 2 - 1;
    for (std::size_t i = 0; i < values && i < t.values.size(); ++i)
      t.values[i] = static_cast<double>(*ReadBase91(group, 2 + 2 * i, 2));
    if (values == kMaxPairs - 1) {
      // B1 is the lowest bit here, the highest of the T# report's order.
      const std::uint32_t bits = *ReadBase91(group, 2 * (kMaxPairs - 1), 2);
      std::uint8_t reversed = 0;
      for (int b = 0; b < 8; ++b) reversed = static_cast<std::uint8_t>(reversed | (((bits >> b) & 1) << (7 - b)));
      t.bits = reversed;
    }
    comment.Erase(open, length + 2);
    return;
  }
}

}  // namespace

std::size_t ReadAprsDataExtension(ByteView data, AprsResult& result) {
  if (!data.Has(0, kExtensionLength)) return 0;
  // An area object's Tyy/Cxx would read as course and speed.
  if (result.symbolTable == '\\' && result.symbolCode == 'l') return ReadArea(data, result);
  if (ReadCourseSpeed(data, result)) {
    // A DF report follows course and speed with /BRG/NRQ.
    const auto bearing = ReadDigits(data, 8, 3);
    const auto nrq = ReadDigits(data, 12, 3);
    if (data[7] == '/' && data[11] == '/' && bearing && nrq && *bearing <= 360) {
      result.bearingDeg = static_cast<std::uint16_t>(*bearing);
      result.nrq = static_cast<std::uint16_t>(*nrq);
      return 15;
    }
    return kExtensionLength;
  }
  if (const std::size_t phg = ReadPhg(data, result)) return phg;
  if (ReadRange(data, result) || ReadDfs(data, result)) return kExtensionLength;
  return 0;
}

void ReadAprsComment(ByteView data, AprsResult& result) {
  ShortText comment = TextOf(data);
  // /A=aaaaaa: altitude in feet, negative with a leading minus.
  const std::size_t at = comment.View().find("/A=");
  if (at != std::string_view::npos) {
    const auto feet = ReadSignedDigits(ByteView(comment.View()), at + 3, 6);
    if (feet) {
      result.altitudeM = *feet * kFeetToMetres;
      comment.Erase(at, 9);
    }
  }
  RemoveCommentTelemetry(comment, result);
  // !DAO!: the last one in the comment counts.
  for (std::size_t i = comment.Length(); i >= 5; --i) {
    const std::size_t start = i - 5;
    const ByteView dao(comment.View().substr(start, 5));
    if (dao[0] == '!' && dao[4] == '!' && IsAlpha(dao[1])) {
      ApplyDao(dao[1], dao[2], dao[3], result);
      comment.Erase(start, 5);
      break;
    }
  }
  std::size_t first = 0;
  while (first < comment.Length() && comment[first] == ' ') ++first;
  result.comment = TrimRight(comment.Sub(first));
}

}  // namespace qw
