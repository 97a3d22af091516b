#include "support/IsoTime.h"

#include <ctime>

namespace qw {
namespace {

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  value = 0;
  if (at + count > text.size()) return false;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::size_t FormatIsoUtc(WallTime time, std::array<char, 32>& text) {
  using namespace std::chrono;
  const auto sinceEpoch = time.time_since_epoch();
  auto whole = duration_cast<seconds>(sinceEpoch);
  auto millis = duration_cast<milliseconds>(sinceEpoch - whole).count();
  if (millis < 0) {
    millis += 1000;
    whole -= seconds(1);
  }
  const auto t = static_cast<std::time_t>(whole.count());
  std::tm utc{};
  gmtime_r(&t, &utc);
  const std::size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &utc);
  text[n] = '.';
  text[n + 1] = static_cast<char>('0' + millis / 100);
  text[n + 2] = static_cast<char>('0' + millis / 10 % 10);
  text[n + 3] = static_cast<char>('0' + millis % 10);
  text[n + 4] = 'Z';
  return n + 5;
}

bool ParseIsoUtc(std::string_view text, std::int64_t& seconds, int& millis) {
  int year, month, day, hour, minute, second;
  if (!Digits(text, 0, 4, year) || text.size() < 20 || text[4] != '-' || !Digits(text, 5, 2, month) || text[7] != '-' ||
      !Digits(text, 8, 2, day) || text[10] != 'T' || !Digits(text, 11, 2, hour) || text[13] != ':' ||
      !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second))
    return false;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return false;
  std::size_t at = 19;
  millis = 0;
  if (text[at] == '.') {
    ++at;
    int scale = 100;
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      millis += (text[at] - '0') * scale;
      scale /= 10;
      ++at;
    }
    if (at == start) return false;
  }
  if (at + 1 != text.size() || text[at] != 'Z') return false;
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  utc.tm_sec = second;
  seconds = timegm(&utc);
  return true;
}

}  // namespace qw
