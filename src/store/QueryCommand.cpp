#include "store/QueryCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

#include "decode/MonitorHeader.h"
#include "output/JsonWriter.h"
#include "serve/PcapWriter.h"
#include "settings/SettingsFile.h"
#include "store/QueryLines.h"
#include "store/StoreOpen.h"
#include "store/StoredFrameRecord.h"
#include "support/IsoTime.h"

namespace qw {
namespace {

enum class Format { Lines, Json, Pcap };
enum class Summary { None, Stations, Links, Load, Messages };

struct QueryOptions {
  std::string db;
  std::string out;
  Format format = Format::Lines;
  Summary summary = Summary::None;
  bool byDay = false;
  StoreFilter filter;
};

std::string LocalTime(std::int64_t us) {
  const std::time_t seconds = static_cast<std::time_t>(us / 1'000'000);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

std::string IsoTime(std::int64_t us) {
  std::array<char, 32> text{};
  const std::size_t length = FormatIsoUtc(FromMicros(us), text);
  return std::string(text.data(), length);
}

class Output {
 public:
  bool Open(const std::string& path, std::string& error) {
    if (path.empty() || path == "-") return true;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      fd_ = STDOUT_FILENO;
      return false;
    }
    own_ = true;
    return true;
  }
  ~Output() {
    Flush();
    if (own_) ::close(fd_);
  }
  int Fd() const { return fd_; }
  void Line(std::string_view text) {
    buffer_.append(text);
    buffer_ += '\n';
    if (buffer_.size() > 1 << 16) Flush();
  }
  bool Flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
      const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failed_ = true;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
    return !failed_;
  }
  bool Failed() const { return failed_; }

 private:
  int fd_ = STDOUT_FILENO;
  bool own_ = false;
  bool failed_ = false;
  std::string buffer_;
};

bool ParseArguments(const std::vector<std::string>& args, QueryOptions& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& to) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      to = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--db") {
      if (!value(options.db)) return false;
    } else if (arg == "--out" || arg == "-o") {
      if (!value(options.out)) return false;
    } else if (arg == "--format") {
      if (!value(v)) return false;
      if (v == "lines")
        options.format = Format::Lines;
      else if (v == "json" || v == "jsonl")
        options.format = Format::Json;
      else if (v == "pcap")
        options.format = Format::Pcap;
      else {
        error = "--format takes lines, json or pcap, not '" + v + "'";
        return false;
      }
    } else if (arg == "--json") {
      options.format = Format::Json;
    } else if (arg == "--pcap") {
      options.format = Format::Pcap;
    } else if (arg == "--stations") {
      options.summary = Summary::Stations;
    } else if (arg == "--links") {
      options.summary = Summary::Links;
    } else if (arg == "--messages") {
      options.summary = Summary::Messages;
    } else if (arg == "--load") {
      if (!value(v)) return false;
      if (v != "hour" && v != "day") {
        error = "--load takes hour or day, not '" + v + "'";
        return false;
      }
      options.summary = Summary::Load;
      options.byDay = v == "day";
    } else if (arg.starts_with("--") && IsFilterOption(std::string_view(arg).substr(2))) {
      if (!value(v) || !SetFilterOption(std::string_view(arg).substr(2), v, options.filter, error)) return false;
    } else {
      error = "unknown argument '" + arg + "'";
      return false;
    }
  }
  if (options.format == Format::Pcap && options.summary != Summary::None) {
    error = "a summary is text or JSON, not pcap";
    return false;
  }
  if (options.format == Format::Pcap && options.out.empty() && ::isatty(STDOUT_FILENO)) {
    error = "a pcap goes to a file (--out FILE) or a pipe, not to the terminal";
    return false;
  }
  return true;
}

int ShowFrames(StoreDatabase& db, const QueryOptions& options, const Settings& settings, Output& out,
               std::string& error) {
  std::uint64_t shown = 0;
  bool ok = true;
  if (options.format == Format::Json) {
    ok = db.Frames(
        options.filter,
        [&](const StoredFrameRow& row) {
          out.Line(row.decoded);
          ++shown;
          return !out.Failed();
        },
        error);
  } else if (options.format == Format::Lines) {
    out.Flush();
    QueryLines lines(out.Fd(), settings);
    FrameRecord record;
    ok = db.Frames(
        options.filter,
        [&](const StoredFrameRow& row) {
          std::string_view reason;
          if (StoredFrameToRecord(row, record, reason))
            lines.Frame(record);
          else
            lines.Malformed(row.malformed.empty() ? reason : std::string_view(row.malformed), ByteView(row.raw));
          ++shown;
          return true;
        },
        error);
    lines.Finish();
  } else {
    PcapWriter pcap;
    if (!pcap.Open(options.out.empty() ? "-" : options.out, error)) return 1;
    FrameRecord record;
    std::uint64_t leftOut = 0;
    std::array<std::uint8_t, FrameRecord::kMaxRaw> raw{};
    ok = db.Frames(
        options.filter,
        [&](const StoredFrameRow& row) {
          record.received = FromMicros(row.timeUs);
          if (!row.raw.empty()) {
            record.SetRaw(ByteView(row.raw));
          } else {
            // A text source's frame: rebuilt from its header's numbers where they are AX.25.
            std::string_view reason;
            const bool made = StoredFrameToRecord(row, record, reason) && ParseMonitorHeader(record.Header(), record);
            const std::size_t length = made ? RebuildRawFrame(record, raw) : 0;
            if (length == 0) {
              ++leftOut;
              return true;
            }
            record.SetRaw(ByteView(raw.data(), length));
            record.received = FromMicros(row.timeUs);
          }
          pcap.OnFrame(record);
          ++shown;
          return !pcap.Failed();
        },
        error);
    if (!pcap.Close()) {
      error = pcap.Error();
      return 1;
    }
    if (leftOut > 0)
      std::fprintf(stderr, "quelwick query: %" PRIu64 " frames of text sources left out (their header is no AX.25)\n",
                   leftOut);
  }
  if (!ok) return 1;
  return 0;
}

void AppendJsonString(std::string& out, std::string_view text) {
  JsonBuffer buffer;
  JsonWriter w(buffer);
  Utf8String(w, text);
  out.append(buffer.GetString(), buffer.GetSize());
}

int ShowSummary(StoreDatabase& db, const QueryOptions& options, Output& out, std::string& error) {
  const bool json = options.format == Format::Json;
  char line[512];
  switch (options.summary) {
    case Summary::Stations: {
      std::vector<StationRow> rows;
      if (!db.Stations(options.filter, rows, error)) return 1;
      if (!json) out.Line("call       port  first heard          last heard           frames      bytes  position");
      for (const StationRow& r : rows) {
        if (json) {
          std::string o = "{\"type\":\"station\",\"call\":";
          AppendJsonString(o, r.call);
          o += ",\"port\":" + std::to_string(r.port) + ",\"first\":\"" + IsoTime(r.first) + "\",\"last\":\"" +
               IsoTime(r.last) + "\",\"frames\":" + std::to_string(r.frames) + ",\"bytes\":" + std::to_string(r.bytes);
          if (r.hasPosition) {
            std::snprintf(line, sizeof line, ",\"lat\":%.5f,\"lon\":%.5f", r.lat, r.lon);
            o += line;
          }
          out.Line(o + "}");
          continue;
        }
        std::snprintf(line, sizeof line, "%-10s %4" PRId64 "  %-19s  %-19s  %6" PRId64 " %10" PRId64 "", r.call.c_str(),
                      r.port, LocalTime(r.first).c_str(), LocalTime(r.last).c_str(), r.frames, r.bytes);
        std::string text = line;
        if (r.hasPosition) {
          std::snprintf(line, sizeof line, "  %.4f %.4f", r.lat, r.lon);
          text += line;
        }
        out.Line(text);
      }
      return 0;
    }
    case Summary::Links: {
      std::vector<LinkRow> rows;
      if (!db.Links(options.filter, rows, error)) return 1;
      if (!json)
        out.Line("station    station    port  first                last                 frames      bytes  repeats");
      for (const LinkRow& r : rows) {
        if (json) {
          std::string o = "{\"type\":\"link\",\"a\":";
          AppendJsonString(o, r.a);
          o += ",\"b\":";
          AppendJsonString(o, r.b);
          o += ",\"port\":" + std::to_string(r.port) + ",\"first\":\"" + IsoTime(r.first) + "\",\"last\":\"" +
               IsoTime(r.last) + "\",\"frames\":" + std::to_string(r.frames) + ",\"bytes\":" + std::to_string(r.bytes) +
               ",\"retransmissions\":" + std::to_string(r.retransmissions) + "}";
          out.Line(o);
          continue;
        }
        std::snprintf(line, sizeof line, "%-10s %-10s %4" PRId64 "  %-19s  %-19s  %6" PRId64 " %10" PRId64 " %8" PRId64,
                      r.a.c_str(), r.b.c_str(), r.port, LocalTime(r.first).c_str(), LocalTime(r.last).c_str(), r.frames,
                      r.bytes, r.retransmissions);
        out.Line(line);
      }
      return 0;
    }
    case Summary::Messages: {
      std::vector<AprsMessageRow> rows;
      if (!db.AprsMessages(options.filter, rows, error)) return 1;
      for (const AprsMessageRow& r : rows) {
        if (json) {
          std::string o = "{\"type\":\"aprs_message\",\"time\":\"" + IsoTime(r.timeUs) + "\",\"src\":";
          AppendJsonString(o, r.src);
          o += ",\"addressee\":";
          AppendJsonString(o, r.addressee);
          o += ",\"kind\":";
          AppendJsonString(o, r.kind);
          o += ",\"text\":";
          AppendJsonString(o, r.text);
          if (!r.number.empty()) {
            o += ",\"number\":";
            AppendJsonString(o, r.number);
          }
          out.Line(o + "}");
          continue;
        }
        std::string text = LocalTime(r.timeUs) + "  " + r.src + " > " + r.addressee + " (" + r.kind + ")";
        if (!r.number.empty()) text += " {" + r.number + "}";
        out.Line(text + ": " + r.text);
      }
      return 0;
    }
    case Summary::Load: {
      std::vector<LoadRow> rows;
      if (!db.Load(options.filter, rows, error)) return 1;
      // Hours as stored (UTC hours), days by the local date.
      struct Bucket {
        std::int64_t startUs = 0, frames = 0, bytes = 0, airtimeMs = 0, spanUs = 0;
      };
      std::vector<Bucket> buckets;
      for (const LoadRow& r : rows) {
        const std::int64_t start = r.hour * kMicrosPerHour;
        std::int64_t key = start;
        std::int64_t span = kMicrosPerHour;
        if (options.byDay) {
          const std::time_t seconds = static_cast<std::time_t>(start / 1'000'000);
          std::tm tm{};
          localtime_r(&seconds, &tm);
          tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
          tm.tm_isdst = -1;
          key = static_cast<std::int64_t>(std::mktime(&tm)) * 1'000'000;
          span = kMicrosPerDay;
        }
        if (buckets.empty() || buckets.back().startUs != key) buckets.push_back(Bucket{key, 0, 0, 0, span});
        buckets.back().frames += r.frames;
        buckets.back().bytes += r.bytes;
        buckets.back().airtimeMs += r.airtimeMs;
      }
      if (!json)
        out.Line(options.byDay ? "day          frames      bytes  load"
                               : "hour                 frames      bytes  load");
      for (const Bucket& b : buckets) {
        const double share = 100.0 * static_cast<double>(b.airtimeMs) * 1000 / static_cast<double>(b.spanUs);
        if (json) {
          std::snprintf(line, sizeof line,
                        "{\"type\":\"load\",\"start\":\"%s\",\"hours\":%d,\"frames\":%" PRId64 ",\"bytes\":%" PRId64
                        ",\"airtime_ms\":%" PRId64 ",\"share\":%.4f}",
                        IsoTime(b.startUs).c_str(), options.byDay ? 24 : 1, b.frames, b.bytes, b.airtimeMs,
                        share / 100.0);
          out.Line(line);
          continue;
        }
        const std::string when =
            options.byDay ? LocalTime(b.startUs).substr(0, 10) : LocalTime(b.startUs).substr(0, 16);
        std::snprintf(line, sizeof line,
                      options.byDay ? "%-10s %8" PRId64 " %10" PRId64 "  %5.1f %%"
                                    : "%-16s %10" PRId64 " %10" PRId64 "  %5.1f %%",
                      when.c_str(), b.frames, b.bytes, share);
        out.Line(line);
      }
      return 0;
    }
    case Summary::None: break;
  }
  return 0;
}

}  // namespace

std::string QueryUsage() {
  return "usage: quelwick query [--db STORE] [FILTER...] [--format lines|json|pcap] [--out FILE]\n"
         "       quelwick query [--db STORE] [FILTER...] --stations|--links|--messages|--load hour|day [--json]\n"
         "\n"
         "Asks the store of the past (STORE: an SQLite file or postgresql://HOST[:PORT]/NAME; default the\n"
         "Store setting of Moni.Ini here). Filters:\n"
         "  --since SPAN         the last 90s, 15m, 2h, 3d, 1w\n"
         "  --from TIME, --to TIME\n"
         "                       2026-12-22T06:39:48Z, 2026-12-22T07:39+01:00, 2026-12-22 07:39 (local), 2026-12-22\n"
         "  --station CALL       from or to CALL (CALL: every SSID, CALL-7: that one); --src, --dst one way\n"
         "  --via CALL           through the digipeater CALL\n"
         "  --kind I,UI,RR ...   frame types; --pid 0xCC,240 PIDs\n"
         "  --protocol P,...     text, aprs, netrom, nodes, ip, arp, pacsat, segment, flexnet, other\n"
         "  --receiver NAME      received by NAME (--name of that monitor); --port N on port N\n"
         "  --text TEXT          TEXT in the information field\n"
         "  --last N             the newest N frames\n"
         "Output: the monitor's lines (with Moni.Ini's switches), JSON Lines (the --json-out objects), or a\n"
         "pcap (link type 3) for tshark and Wireshark. Summaries: the stations heard, the links, the APRS\n"
         "messages, the channel load per hour or day.\n";
}

int RunQuery(const std::vector<std::string>& args) {
  QueryOptions options;
  std::string error;
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::fputs(QueryUsage().c_str(), stdout);
      return 0;
    }
  if (!ParseArguments(args, options, error)) {
    std::fprintf(stderr, "quelwick query: %s\n", error.c_str());
    return 2;
  }
  Settings settings;
  LoadSettings(kSettingsFileName, settings);
  if (options.db.empty()) options.db = std::string(settings.Store.View());
  if (options.db.empty()) {
    std::fprintf(stderr, "quelwick query: which store? --db FILE, or Store=FILE in Moni.Ini\n");
    return 2;
  }
  auto db = OpenStore(options.db, StoreAccess::Read, error);
  if (!db) {
    std::fprintf(stderr, "quelwick query: %s\n", error.c_str());
    return 2;
  }
  Output out;
  if (options.format != Format::Pcap && !out.Open(options.out, error)) {
    std::fprintf(stderr, "quelwick query: %s\n", error.c_str());
    return 2;
  }
  const int code = options.summary == Summary::None ? ShowFrames(*db, options, settings, out, error)
                                                    : ShowSummary(*db, options, out, error);
  if (code != 0 || !out.Flush()) {
    if (error.empty()) error = "the output could not be written";
    std::fprintf(stderr, "quelwick query: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace qw
