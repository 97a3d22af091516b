#pragma once
// StoreFilter: which stored frames a question asks for, and the SQL condition that
// selects them. Every value the user gave is bound as a parameter, never written into
// the SQL text; calls are checked to be calls before they get that far.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qw {

// A station as asked for: "DL1ABC" (every SSID) or "DL1ABC-7" (that one).
struct StationMatch {
  std::string text;  // upper case; "-0" taken as no SSID
  std::string call;  // without the SSID
  bool exact = false;
  bool Empty() const { return text.empty(); }
};

struct StoreFilter {
  std::optional<std::int64_t> fromUs;  // inclusive
  std::optional<std::int64_t> toUs;    // exclusive
  StationMatch station;                // source or destination
  StationMatch src, dst;
  StationMatch via;                // a digipeater of the frame
  std::vector<std::string> kinds;  // "I", "UI", "RR" ...
  std::vector<std::int64_t> pids;
  std::vector<std::string> protocols;  // "aprs", "netrom" ...
  std::string receiver;
  std::optional<std::int64_t> port;
  std::string text;  // bytes to find in the information field
  bool withMalformed = true;
  // The newest `last` frames only (0: all), still given oldest first.
  std::int64_t last = 0;
  // Paging: only frames after this (time, id), and at most `limit` of them (0: all).
  std::optional<std::pair<std::int64_t, std::int64_t>> after;
  std::int64_t limit = 0;
};

// Sets the filter's member named `name` ("since", "from", "to", "station", "src",
// "dst", "via", "kind", "pid", "protocol", "receiver", "port", "text", "last") from
// `value`, as the query's options and the db: source take them; false with a message.
// Values of "kind", "pid" and "protocol" may be comma-separated lists.
bool SetFilterOption(std::string_view name, std::string_view value, StoreFilter& filter, std::string& error);
// The names SetFilterOption takes.
bool IsFilterOption(std::string_view name);

// Reads a station; false (with a message) when it is no call with an optional SSID.
bool ParseStationMatch(std::string_view text, StationMatch& match, std::string& error);

// A time as the user writes it: ISO 8601 ("2026-12-22T06:39:48Z", "+01:00" offsets,
// without a zone: local time), also with a blank for the "T", without seconds, or a
// date alone (its local midnight). Microseconds since 1970 UTC; false when unreadable.
bool ParseUserTime(std::string_view text, std::int64_t& us);
// "90s", "15m", "2h", "3d", "1w": a span back from now, in microseconds; false when
// unreadable.
bool ParseSpan(std::string_view text, std::int64_t& us);

enum class SqlDialect { Sqlite, Postgres };

// A parameter's value: a number, a text or bytes (bound as a blob, bytea).
struct SqlValue {
  enum class Kind : std::uint8_t { Number, Text, Bytes };
  SqlValue(std::int64_t value) : kind(Kind::Number), number(value) {}  // NOLINT: implicit by design
  SqlValue(std::string value, Kind valueKind = Kind::Text)             // NOLINT: implicit by design
      : kind(valueKind), text(std::move(value)) {}
  Kind kind;
  std::int64_t number = 0;
  std::string text;
};

// The WHERE condition (without "WHERE"; "1=1" for no filter) over the frames table with
// its parameters, numbered from `firstParameter` on.
struct SqlCondition {
  std::string text;
  std::vector<SqlValue> values;
};
// A statement's parameter: "?3" (SQLite) or "$3" (PostgreSQL).
std::string Placeholder(char mark, std::size_t index);

SqlCondition FrameCondition(const StoreFilter& filter, SqlDialect dialect, int firstParameter = 1);

}  // namespace qw
