#include "heard/HeardText.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "aprs/AprsSymbols.h"
#include "support/Numbers.h"

namespace qw {
namespace {

std::string Fit(std::string_view text, std::size_t width, bool right = false) {
  std::string out(text.substr(0, width));
  if (out.size() < width) out.insert(right ? 0 : out.size(), width - out.size(), ' ');
  return out;
}

std::string Number(std::uint64_t value) { return std::to_string(value); }

std::tm LocalOf(ReceptionTime when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string Minutes(double degrees, int degreeDigits, char positive, char negative) {
  const double magnitude = std::fabs(degrees);
  int whole = static_cast<int>(magnitude);
  double minutes = (magnitude - whole) * 60.0;
  if (minutes >= 59.995) {
    minutes = 0;
    ++whole;
  }
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%0*d%s%05.2f'%c", degreeDigits, whole, std::string("\xF8").c_str(), minutes,
                degrees < 0 ? negative : positive);
  return buffer;
}

}  // namespace

std::string HeardKinds(const HeardStation& s) {
  std::string out;
  const auto add = [&out](std::uint32_t count, std::string_view name) {
    if (count == 0) return;
    if (!out.empty()) out += ' ';
    out += name;
  };
  add(s.iFrames, "I");
  add(s.sFrames, "S");
  add(s.uFrames, "U");
  add(s.uiFrames, "UI");
  return out;
}

std::string HeardPids(const HeardStation& s) {
  std::string out;
  for (unsigned pid = 0; pid < 256; ++pid) {
    if (!s.pids.test(pid)) continue;
    if (!out.empty()) out += ' ';
    out += HexNibble(pid >> 4);
    out += HexNibble(pid);
  }
  return out;
}

std::string HeardHow(const HeardStation& s) {
  if (s.direct > 0) return s.repeated > 0 ? "direkt, Digi" : "direkt";
  if (s.repeated > 0) return "Digi";
  return "via " + std::string(s.via.View());
}

std::string HeardClock(ReceptionTime when) {
  const std::tm tm = LocalOf(when);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buffer;
}

std::string HeardDateTime(ReceptionTime when) {
  const std::tm tm = LocalOf(when);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d.%02d.%02d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buffer;
}

std::string HeardPosition(const HeardStation& s) {
  if (!s.latitude || !s.longitude) return {};
  return Minutes(*s.latitude, 2, 'N', 'S') + " " + Minutes(*s.longitude, 3, 'E', 'W');
}

std::string HeardDistance(const HeardStation& s, const std::optional<GeoPoint>& home) {
  if (!home || !s.latitude || !s.longitude) return {};
  const GeoPoint there{*s.latitude, *s.longitude};
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.1f km %03.0f%s", DistanceKm(*home, there), BearingDeg(*home, there),
                std::string("\xF8").c_str());
  return buffer;
}

namespace {

// The columns of a row at a width: below 132 columns the distance closes the row; from
// 132 on the PIDs, the position and the symbol with the device follow, the last taking
// what is left, the distance only where there is a home to measure from, and where that
// leaves the device too little room, without the first-heard time.
struct HeardColumns {
  bool wide = false;
  bool first = true;
  bool distance = true;
};

constexpr std::size_t kDeviceRoom = 24;
constexpr std::size_t kFixedColumns = 69;  // call to "gehört", with their blanks
constexpr std::size_t kDistanceColumn = 16, kPidColumn = 13, kPositionColumn = 23;

HeardColumns Layout(int width, bool home) {
  HeardColumns c;
  if (width < 132) return c;
  c.wide = true;
  c.distance = home;
  const std::size_t used = kFixedColumns + (c.distance ? kDistanceColumn : 0) + kPidColumn + kPositionColumn;
  c.first = used + kDeviceRoom <= static_cast<std::size_t>(width - 1);
  return c;
}

}  // namespace

std::string HeardHeading(int width, bool home) {
  const HeardColumns c = Layout(width, home);
  std::string row = Fit("Rufzeichen", 10) + " P " + Fit("zuletzt", 8) + " ";
  if (c.first) row += Fit("zuerst", 8) + " ";
  row += Fit("Rahmen", 6, true) + " " + Fit("Bytes", 7, true) + " " + Fit("Arten", 8) + " " +
         Fit("geh" + std::string("\x94") + "rt", 13) + " ";
  if (c.wide) {
    if (c.distance) row += Fit("Entfernung", 15) + " ";
    row += Fit("PIDs", 12) + " " + Fit("Position", 22) + " Symbol / Ger" + std::string("\x84") + "t";
  } else {
    row += "Entfernung";
  }
  return Fit(row, static_cast<std::size_t>(width));
}

std::string HeardRow(const HeardStation& s, int width, const std::optional<GeoPoint>& home) {
  const HeardColumns c = Layout(width, home.has_value());
  std::string row = Fit(s.call.View(), 10);
  row += ' ';
  row += static_cast<char>('0' + s.port % 10);
  row += ' ';
  row += HeardClock(s.last);
  row += ' ';
  if (c.first) {
    row += HeardClock(s.first);
    row += ' ';
  }
  row += Fit(Number(s.frames), 6, true);
  row += ' ';
  row += Fit(Number(s.bytes), 7, true);
  row += ' ';
  row += Fit(HeardKinds(s), 8);
  row += ' ';
  row += Fit(HeardHow(s), 13);
  row += ' ';
  if (c.wide) {
    if (c.distance) {
      row += Fit(HeardDistance(s, home), 15);
      row += ' ';
    }
    row += Fit(HeardPids(s), 12);
    row += ' ';
    row += Fit(HeardPosition(s), 22);
    row += ' ';
    std::string symbol(AprsSymbolName(s.symbolTable, s.symbolCode));
    if (!s.device.Empty()) symbol += (symbol.empty() ? "" : " / ") + std::string(s.device.View());
    row += symbol;
  } else {
    row += HeardDistance(s, home);
  }
  return Fit(row, static_cast<std::size_t>(width));
}

}  // namespace qw
