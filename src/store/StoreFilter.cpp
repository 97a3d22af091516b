#include "store/StoreFilter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <ctime>

#include "store/StoreFrame.h"

namespace qw {
namespace {

class ConditionBuilder {
 public:
  ConditionBuilder(SqlDialect dialect, int first) : dialect_(dialect), next_(first) {}

  std::string Parameter(SqlValue value) {
    condition_.values.push_back(std::move(value));
    const int index = next_++;
    return Placeholder(dialect_ == SqlDialect::Postgres ? '$' : '?', static_cast<std::size_t>(index));
  }
  void And(const std::string& part) {
    if (!condition_.text.empty()) condition_.text += " AND ";
    condition_.text += part;
  }
  SqlCondition Take() {
    if (condition_.text.empty()) condition_.text = "1=1";
    return std::move(condition_);
  }

 private:
  SqlDialect dialect_;
  int next_;
  SqlCondition condition_;
};

// The call column (indexed with the time) narrows it, the full one picks the SSID.
std::string StationCondition(ConditionBuilder& b, const StationMatch& match, std::string_view full,
                             std::string_view call) {
  std::string text = std::string(call) + " = " + b.Parameter(match.call);
  if (match.exact) text = "(" + text + " AND " + std::string(full) + " = " + b.Parameter(match.text) + ")";
  return text;
}

// A digipeater among the blank-separated calls of `via` (the repeated marks left out).
std::string ViaCondition(ConditionBuilder& b, const StationMatch& match) {
  const std::string padded = "(' ' || replace(via, '*', '') || ' ')";
  std::string text = "(" + padded + " LIKE " + b.Parameter("% " + match.text + " %");
  if (!match.exact) text += " OR " + padded + " LIKE " + b.Parameter("% " + match.text + "-%");
  return text + ")";
}

template <typename T>
std::string InList(ConditionBuilder& b, std::string_view column, const std::vector<T>& values) {
  std::string text = std::string(column) + " IN (";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ", ";
    text += b.Parameter(values[i]);
  }
  return text + ")";
}

bool ReadNumber(std::string_view& text, std::size_t digits, int& value) {
  if (text.size() < digits) return false;
  value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
  }
  text.remove_prefix(digits);
  return true;
}

bool Take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

bool ParseStationMatch(std::string_view text, StationMatch& match, std::string& error) {
  std::string upper;
  for (const char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::size_t dash = upper.find('-');
  const std::string_view call = std::string_view(upper).substr(0, dash);
  bool ok = !call.empty() && call.size() <= 6;
  for (const char c : call) ok = ok && std::isalnum(static_cast<unsigned char>(c));
  int ssid = 0;
  if (ok && dash != std::string::npos) {
    const std::string_view digits = std::string_view(upper).substr(dash + 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ssid);
    ok = !digits.empty() && ec == std::errc() && end == digits.data() + digits.size() && ssid >= 0 && ssid <= 15;
  }
  if (!ok) {
    error = std::string("'").append(text).append("' is no station (CALL or CALL-SSID, SSID 0 to 15)");
    return false;
  }
  match.exact = dash != std::string::npos;
  match.text = std::string(call);
  match.call = std::string(call);
  if (match.exact && ssid != 0) match.text.append(1, '-').append(std::to_string(ssid));
  return true;
}

bool ParseUserTime(std::string_view text, std::int64_t& us) {
  std::tm tm{};
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  if (!ReadNumber(text, 4, year) || !Take(text, '-') || !ReadNumber(text, 2, month) || !Take(text, '-') ||
      !ReadNumber(text, 2, day))
    return false;
  if (!text.empty()) {
    if (!Take(text, 'T') && !Take(text, 't') && !Take(text, ' ')) return false;
    if (!ReadNumber(text, 2, hour) || !Take(text, ':') || !ReadNumber(text, 2, minute)) return false;
    if (Take(text, ':')) {
      if (!ReadNumber(text, 2, second)) return false;
      if (Take(text, '.') || Take(text, ',')) {
        std::size_t digits = 0;
        int scale = 100;
        while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front()))) {
          if (digits++ < 3) millis += (text.front() - '0') * scale;
          scale /= 10;
          text.remove_prefix(1);
        }
        if (digits == 0) return false;
      }
    }
  }
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return false;
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  std::time_t seconds = 0;
  if (text.empty()) {
    // No zone: local time.
    tm.tm_isdst = -1;
    seconds = std::mktime(&tm);
  } else {
    int offsetMinutes = 0;
    if (Take(text, 'Z') || Take(text, 'z')) {
      offsetMinutes = 0;
    } else {
      const bool minus = text.front() == '-';
      if (!Take(text, '+') && !Take(text, '-')) return false;
      int oh = 0, om = 0;
      if (!ReadNumber(text, 2, oh)) return false;
      Take(text, ':');
      if (!text.empty() && !ReadNumber(text, 2, om)) return false;
      offsetMinutes = (minus ? -1 : 1) * (oh * 60 + om);
    }
    if (!text.empty()) return false;
    seconds = timegm(&tm) - static_cast<std::time_t>(offsetMinutes) * 60;
  }
  us = (static_cast<std::int64_t>(seconds) * 1000 + millis) * 1000;
  return true;
}

bool ParseSpan(std::string_view text, std::int64_t& us) {
  if (text.size() < 2) return false;
  std::int64_t count = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size() - 1, count);
  if (ec != std::errc() || end != text.data() + text.size() - 1 || count < 0) return false;
  std::int64_t unit = 0;
  switch (text.back()) {
    case 's': unit = 1'000'000; break;
    case 'm': unit = kMicrosPerMinute; break;
    case 'h': unit = kMicrosPerHour; break;
    case 'd': unit = kMicrosPerDay; break;
    case 'w': unit = 7 * kMicrosPerDay; break;
    default: return false;
  }
  us = count * unit;
  return true;
}

std::string Placeholder(char mark, std::size_t index) {
  std::string text(1, mark);
  text += std::to_string(index);
  return text;
}

SqlCondition FrameCondition(const StoreFilter& filter, SqlDialect dialect, int firstParameter) {
  ConditionBuilder b(dialect, firstParameter);
  if (filter.fromUs) b.And("time >= " + b.Parameter(*filter.fromUs));
  if (filter.toUs) b.And("time < " + b.Parameter(*filter.toUs));
  if (!filter.station.Empty())
    b.And("(" + StationCondition(b, filter.station, "src", "src_call") + " OR " +
          StationCondition(b, filter.station, "dst", "dst_call") + ")");
  if (!filter.src.Empty()) b.And(StationCondition(b, filter.src, "src", "src_call"));
  if (!filter.dst.Empty()) b.And(StationCondition(b, filter.dst, "dst", "dst_call"));
  if (!filter.via.Empty()) b.And(ViaCondition(b, filter.via));
  if (!filter.kinds.empty()) b.And(InList(b, "kind", filter.kinds));
  if (!filter.pids.empty()) b.And(InList(b, "pid", filter.pids));
  if (!filter.protocols.empty()) b.And(InList(b, "protocol", filter.protocols));
  if (!filter.receiver.empty())
    b.And("EXISTS (SELECT 1 FROM receptions r WHERE r.frame = frames.id AND r.receiver = " +
          b.Parameter(filter.receiver) + ")");
  if (filter.port) b.And("port = " + b.Parameter(*filter.port));
  if (!filter.text.empty()) {
    const std::string parameter = b.Parameter(SqlValue(filter.text, SqlValue::Kind::Bytes));
    if (dialect == SqlDialect::Postgres)
      b.And("position(" + parameter + " in info) > 0");
    else
      b.And("instr(info, " + parameter + ") > 0");
  }
  if (!filter.withMalformed) b.And("malformed IS NULL");
  if (filter.after) {
    const std::string time = b.Parameter(filter.after->first);
    const std::string id = b.Parameter(filter.after->second);
    b.And("(time, id) > (" + time + ", " + id + ")");
  }
  return b.Take();
}

}  // namespace qw

namespace qw {
namespace {

constexpr std::string_view kFilterOptions[] = {"since", "from", "to",       "station",  "src",  "dst",  "via",
                                               "kind",  "pid",  "protocol", "receiver", "port", "text", "last"};

std::vector<std::string_view> SplitList(std::string_view value) {
  std::vector<std::string_view> parts;
  while (!value.empty()) {
    const std::size_t comma = value.find(',');
    parts.push_back(value.substr(0, comma));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return parts;
}

bool ParseCount(std::string_view text, std::int64_t& value) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

}  // namespace

bool IsFilterOption(std::string_view name) {
  for (const std::string_view option : kFilterOptions)
    if (option == name) return true;
  return false;
}

bool SetFilterOption(std::string_view name, std::string_view value, StoreFilter& filter, std::string& error) {
  const std::string quoted = std::string("'").append(value).append("'");
  if (name == "since") {
    std::int64_t span = 0;
    if (!ParseSpan(value, span)) {
      error = "--since takes a span such as 90s, 15m, 2h, 3d or 1w, not " + quoted;
      return false;
    }
    filter.fromUs = ToMicros(std::chrono::system_clock::now()) - span;
    return true;
  }
  if (name == "from" || name == "to") {
    std::int64_t us = 0;
    if (!ParseUserTime(value, us)) {
      error = "--" + std::string(name) + " takes a time such as 2026-12-22T06:39:48Z, 2026-12-22 07:39 (local) or " +
              "2026-12-22, not " + quoted;
      return false;
    }
    (name == "from" ? filter.fromUs : filter.toUs) = us;
    return true;
  }
  if (name == "station") return ParseStationMatch(value, filter.station, error);
  if (name == "src") return ParseStationMatch(value, filter.src, error);
  if (name == "dst") return ParseStationMatch(value, filter.dst, error);
  if (name == "via") return ParseStationMatch(value, filter.via, error);
  if (name == "kind") {
    static constexpr std::string_view kKinds[] = {"I",  "RR",   "RNR", "REJ",  "SREJ", "UI",   "SABM", "SABME",
                                                  "UA", "DISC", "DM",  "FRMR", "XID",  "TEST", "U"};
    for (const std::string_view part : SplitList(value)) {
      std::string upper;
      for (const char c : part) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (std::find(std::begin(kKinds), std::end(kKinds), upper) == std::end(kKinds)) {
        error =
            "--kind takes I, RR, RNR, REJ, SREJ, UI, SABM, SABME, UA, DISC, DM, FRMR, XID, TEST or U, not " + quoted;
        return false;
      }
      filter.kinds.push_back(upper);
    }
    return true;
  }
  if (name == "pid") {
    for (const std::string_view part : SplitList(value)) {
      std::int64_t pid = 0;
      if (!ParseCount(part, pid) || pid > 255) {
        error = "--pid takes numbers 0 to 255 (0xCC in hex), not " + quoted;
        return false;
      }
      filter.pids.push_back(pid);
    }
    return true;
  }
  if (name == "protocol") {
    for (const std::string_view part : SplitList(value)) {
      std::string lower;
      for (const char c : part) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      static constexpr std::string_view kProtocols[] = {"text", "aprs",   "netrom",  "nodes",   "ip",
                                                        "arp",  "pacsat", "segment", "flexnet", "other"};
      if (std::find(std::begin(kProtocols), std::end(kProtocols), lower) == std::end(kProtocols)) {
        error = "--protocol takes " + std::string(ProtocolNames()) + ", not " + quoted;
        return false;
      }
      filter.protocols.push_back(lower);
    }
    return true;
  }
  if (name == "receiver") {
    filter.receiver = std::string(value);
    return true;
  }
  if (name == "port" || name == "last") {
    std::int64_t number = 0;
    if (!ParseCount(value, number) || (name == "port" && (number < 1 || number > 255)) ||
        (name == "last" && number < 1)) {
      error =
          "--" + std::string(name) + (name == "port" ? " takes a port 1 to 255" : " takes a count") + ", not " + quoted;
      return false;
    }
    if (name == "port")
      filter.port = number;
    else
      filter.last = number;
    return true;
  }
  if (name == "text") {
    filter.text = std::string(value);
    return !value.empty() || (error = "--text takes the text to look for", false);
  }
  error = "unknown filter '" + std::string(name) + "'";
  return false;
}

}  // namespace qw
