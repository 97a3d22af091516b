#include "heard/HeardStateFile.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <vector>

#include "support/SourceTime.h"

namespace qw {
namespace {

constexpr std::string_view kMagic = "QUELWICK-HEARD 1";

std::int64_t Millis(ReceptionTime when) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
}

// A time of the file, in milliseconds; false for one no frame can have had (the heard
// list holds only such times, support/SourceTime.h), which the clock could not hold.
bool FromMillis(std::int64_t ms, ReceptionTime& time) {
  if (ms < 0 || !SourceSecondInRange(ms / 1000)) return false;
  time = ReceptionTime(std::chrono::duration_cast<ReceptionTime::duration>(std::chrono::milliseconds(ms)));
  return true;
}

void AppendText(std::string& out, std::string_view text) {
  for (const char c : text) out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

template <typename T>
void AppendNumber(std::string& out, T value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

void AppendDegrees(std::string& out, const std::optional<double>& value) {
  if (!value) return;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6f", *value);
  out += buffer;
}

constexpr char kHex[] = "0123456789abcdef";

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

template <typename T>
bool Number(std::string_view text, T& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool Degrees(std::string_view text, double limit, std::optional<double>& value) {
  if (text.empty()) {
    value.reset();
    return true;
  }
  double parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size() || !(parsed >= -limit && parsed <= limit)) return false;
  value = parsed;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Hex(std::string_view text, std::size_t digits, std::uint32_t& value) {
  if (text.size() != digits) return false;
  value = 0;
  for (const char c : text) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return true;
}

bool Station(const std::vector<std::string_view>& f, HeardStation& s) {
  if (f.size() != 19 || f[1].empty() || f[1].size() > ShortText::kCapacity) return false;
  s.call.Assign(f[1]);
  std::int64_t first = 0, last = 0;
  std::uint32_t symbol = 0;
  if (!Number(f[2], s.port) || !Number(f[3], first) || !Number(f[4], last) || !Number(f[5], s.frames) ||
      !Number(f[6], s.bytes) || !Number(f[7], s.iFrames) || !Number(f[8], s.sFrames) || !Number(f[9], s.uFrames) ||
      !Number(f[10], s.uiFrames) || !Number(f[11], s.direct) || !Number(f[12], s.repeated) || f[13].size() != 64 ||
      !Degrees(f[14], 90, s.latitude) || !Degrees(f[15], 180, s.longitude) || !Hex(f[16], 4, symbol))
    return false;
  if (!FromMillis(first, s.first) || !FromMillis(last, s.last)) return false;
  for (std::size_t i = 0; i < 64; ++i) {
    const int d = HexDigit(f[13][i]);
    if (d < 0) return false;
    for (int bit = 0; bit < 4; ++bit)
      if (d & (8 >> bit)) s.pids.set(i * 4 + static_cast<std::size_t>(bit));
  }
  s.symbolTable = static_cast<char>(symbol >> 8);
  s.symbolCode = static_cast<char>(symbol & 0xFF);
  s.via.Assign(f[17]);
  s.device.Assign(f[18]);
  return true;
}

bool Minute(const std::vector<std::string_view>& f, LoadMinute& m) {
  return f.size() == 5 && Number(f[1], m.minute) && m.minute >= 0 && m.minute < kEndSourceSecond / 60 &&
         Number(f[2], m.frames) && Number(f[3], m.bytes) && Number(f[4], m.airtimeMs);
}

}  // namespace

std::string SaveHeardState(const HeardList& list, const ChannelLoad& load) {
  std::string out(kMagic);
  out += '\n';
  for (const HeardStation* s : list.Sorted(HeardOrder::LastHeard)) {
    out += "S\t";
    AppendText(out, s->call.View());
    out += '\t';
    AppendNumber(out, s->port);
    // The times are signed, as the loader reads them.
    for (const std::int64_t ms : {Millis(s->first), Millis(s->last)}) {
      out += '\t';
      AppendNumber(out, ms);
    }
    for (const std::uint64_t n : {std::uint64_t{s->frames}, s->bytes, std::uint64_t{s->iFrames},
                                  std::uint64_t{s->sFrames}, std::uint64_t{s->uFrames}, std::uint64_t{s->uiFrames},
                                  std::uint64_t{s->direct}, std::uint64_t{s->repeated}}) {
      out += '\t';
      AppendNumber(out, n);
    }
    out += '\t';
    for (std::size_t i = 0; i < 64; ++i) {
      int d = 0;
      for (int bit = 0; bit < 4; ++bit)
        if (s->pids.test(i * 4 + static_cast<std::size_t>(bit))) d |= 8 >> bit;
      out += kHex[d];
    }
    out += '\t';
    AppendDegrees(out, s->latitude);
    out += '\t';
    AppendDegrees(out, s->longitude);
    out += '\t';
    for (const char c : {s->symbolTable, s->symbolCode}) {
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 15];
    }
    out += '\t';
    AppendText(out, s->via.View());
    out += '\t';
    AppendText(out, s->device.View());
    out += '\n';
  }
  for (const LoadMinute& m : load.Minutes()) {
    if (m.minute < 0) continue;
    out += "M\t";
    AppendNumber(out, m.minute);
    for (const std::uint32_t n : {m.frames, m.bytes, m.airtimeMs}) {
      out += '\t';
      AppendNumber(out, n);
    }
    out += '\n';
  }
  return out;
}

bool LoadHeardState(std::string_view text, HeardList& list, ChannelLoad& load) {
  // Into a list of its own first: a damaged text leaves `list` as it was.
  HeardList taken(list.Limit());
  HeardStateLoader loader(taken, load);
  if (!loader.Take(text) || !loader.Finish()) return false;
  for (const HeardStation* station : taken.Sorted(HeardOrder::LastHeard)) list.Restore(*station);
  return true;
}

bool HeardStateLoader::Line(std::string_view line) {
  if (first_) {
    first_ = false;
    return line == kMagic;
  }
  const std::vector<std::string_view> fields = Fields(line);
  if (fields[0] == "S") {
    HeardStation station;
    if (!Station(fields, station)) return false;
    list_.Restore(station);
    return true;
  }
  if (fields[0] == "M") {
    LoadMinute minute;
    if (!Minute(fields, minute)) return false;
    minutes_.push_back(minute);
    return true;
  }
  return false;
}

bool HeardStateLoader::Take(std::string_view bytes) {
  while (!damaged_ && !bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) {
      partial_.append(bytes);
      // No line of the file is that long.
      if (partial_.size() > 64 * 1024) damaged_ = true;
      break;
    }
    if (partial_.empty()) {
      damaged_ = !Line(bytes.substr(0, end));
    } else {
      partial_.append(bytes.substr(0, end));
      damaged_ = !Line(partial_);
      partial_.clear();
    }
    bytes.remove_prefix(end + 1);
  }
  return !damaged_;
}

bool HeardStateLoader::Finish() {
  // A last line cut short, or not even the first line.
  if (damaged_ || !partial_.empty() || first_) return false;
  for (const LoadMinute& minute : minutes_) load_.Restore(minute);
  return true;
}

}  // namespace qw
