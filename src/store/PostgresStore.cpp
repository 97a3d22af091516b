#include "store/PostgresStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>

namespace qw {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
// What a frame takes besides its bytes: the row's header, its index entries, its reception.
constexpr std::int64_t kRowOverhead = 200;
// The same in SQL, for the rows deleted.
constexpr const char* kRowBytes =
    "200 + coalesce(octet_length(raw), 0) + coalesce(octet_length(info), 0) + coalesce(octet_length(header), 0)"
    " + octet_length(decoded) + coalesce(octet_length(src), 0) + coalesce(octet_length(dst), 0)"
    " + coalesce(octet_length(via), 0) + octet_length(receiver)";

class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  PGresult* get() const { return result_; }
  bool Ok() const {
    const ExecStatusType status = PQresultStatus(result_);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  }
  int Rows() const { return PQntuples(result_); }
  bool Null(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
  std::string_view Text(int row, int column) const {
    return std::string_view(PQgetvalue(result_, row, column),
                            static_cast<std::size_t>(PQgetlength(result_, row, column)));
  }
  std::int64_t Int(int row, int column) const {
    return Null(row, column) ? 0 : std::atoll(PQgetvalue(result_, row, column));
  }
  double Double(int row, int column) const { return std::atof(PQgetvalue(result_, row, column)); }

 private:
  PGresult* result_;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A bytea in the server's hex output form ("\x0102...").
void DecodeBytea(std::string_view text, std::string& out) {
  out.clear();
  if (!text.starts_with("\\x")) return;
  for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
    const int high = HexValue(text[i]), low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) return;
    out += static_cast<char>(high << 4 | low);
  }
}

// COPY's text format: a field with tab, newline, carriage return and backslash escaped.
void CopyText(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}
void CopyTextOrNull(std::string& out, std::string_view text) {
  if (text.empty())
    out += "\\N";
  else
    CopyText(out, text);
}
void CopyBytes(std::string& out, std::string_view bytes) {
  out += "\\\\x";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 0x0F];
  }
}
void CopyBytesOrNull(std::string& out, std::string_view bytes, bool null) {
  if (null)
    out += "\\N";
  else
    CopyBytes(out, bytes);
}
void CopyNumber(std::string& out, std::int64_t value) { out += std::to_string(value); }
void CopyNumberOrNull(std::string& out, std::int64_t value) {
  if (value < 0)
    out += "\\N";
  else
    CopyNumber(out, value);
}
void CopyDouble(std::string& out, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  out += text;
}

// Parameters of one statement, as texts (a bytea in hex form).
class Parameters {
 public:
  void Add(const SqlValue& value) {
    if (value.kind == SqlValue::Kind::Number) {
      texts_.push_back(std::to_string(value.number));
    } else if (value.kind == SqlValue::Kind::Bytes) {
      std::string hex = "\\x";
      for (const char c : value.text) {
        const auto b = static_cast<unsigned char>(c);
        hex += kHexDigits[b >> 4];
        hex += kHexDigits[b & 0x0F];
      }
      texts_.push_back(std::move(hex));
    } else {
      texts_.push_back(value.text);
    }
  }
  void Add(const SqlCondition& condition) {
    for (const SqlValue& value : condition.values) Add(value);
  }
  std::string Next() const { return Placeholder('$', texts_.size() + 1); }
  PGresult* Exec(pg_conn* conn, const std::string& sql) {
    std::vector<const char*> values;
    for (const std::string& text : texts_) values.push_back(text.c_str());
    return PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr,
                        0);
  }

 private:
  std::vector<std::string> texts_;
};

std::string CallCondition(const StationMatch& match, const std::string& column, Parameters& p) {
  if (match.exact) {
    const std::string name = p.Next();
    p.Add(match.text);
    return column + " = " + name;
  }
  const std::string exact = p.Next();
  p.Add(match.text);
  const std::string like = p.Next();
  p.Add(match.text + "-%");
  return "(" + column + " = " + exact + " OR " + column + " LIKE " + like + ")";
}

// The time and station part of a summary's condition.
std::string SummaryCondition(const StoreFilter& filter, const std::string& firstColumn, const std::string& lastColumn,
                             const std::string& callA, const std::string& callB, Parameters& p,
                             std::int64_t unitMs = 1) {
  std::string text = "1=1";
  if (filter.fromUs) {
    text += " AND " + lastColumn + " >= " + p.Next();
    p.Add(*filter.fromUs / unitMs);
  }
  if (filter.toUs) {
    text += " AND " + firstColumn + " < " + p.Next();
    p.Add((*filter.toUs + unitMs - 1) / unitMs);
  }
  if (!filter.station.Empty()) {
    std::string part = "(" + CallCondition(filter.station, callA, p);
    if (!callB.empty()) part += " OR " + CallCondition(filter.station, callB, p);
    text += " AND " + part + ")";
  }
  return text;
}

}  // namespace

bool PostgresStore::IsConnectionString(std::string_view text) {
  return text.starts_with("postgresql://") || text.starts_with("postgres://") || text.starts_with("pg:");
}

std::unique_ptr<PostgresStore> PostgresStore::Open(const std::string& conninfo, Mode mode, std::string& error,
                                                   const StoreSchema& schema) {
  const std::string info = conninfo.starts_with("pg:") ? conninfo.substr(3) : conninfo;
  char* parseError = nullptr;
  PQconninfoOption* options = PQconninfoParse(info.c_str(), &parseError);
  if (options == nullptr) {
    error = "cannot read the database address: " + std::string(parseError != nullptr ? parseError : "out of memory");
    PQfreemem(parseError);
    return nullptr;
  }
  bool password = false;
  for (PQconninfoOption* o = options; o->keyword != nullptr; ++o)
    if (std::string_view(o->keyword) == "password" && o->val != nullptr && o->val[0] != '\0') password = true;
  PQconninfoFree(options);
  if (password) {
    error =
        "a password does not belong in the database address (it would be seen in the process list): put it "
        "into ~/.pgpass or PGPASSWORD";
    return nullptr;
  }
  std::unique_ptr<PostgresStore> store(new PostgresStore());
  store->conn_ = PQconnectdb(info.c_str());
  if (PQstatus(store->conn_) != CONNECTION_OK) {
    std::string why = PQerrorMessage(store->conn_);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    error = "cannot connect to the database: " + why;
    return nullptr;
  }
  store->name_ =
      std::string("postgresql://") + PQhost(store->conn_) + ":" + PQport(store->conn_) + "/" + PQdb(store->conn_);
  PQsetNoticeProcessor(
      store->conn_, [](void*, const char*) {}, nullptr);
  const std::int64_t found = store->QueryInt(
      "SELECT CASE WHEN to_regclass('quelwick_schema') IS NULL THEN 0 ELSE (SELECT max(version) FROM quelwick_schema) "
      "END",
      0);
  if (found > schema.Version()) {
    error = "the database " + store->name_ + " has schema version " + std::to_string(found) +
            ", newer than this program knows (" + std::to_string(schema.Version()) +
            "): it is left as it is; use a newer Quelwick";
    return nullptr;
  }
  if (mode == Mode::Read) {
    if (found < schema.Version()) {
      error = found == 0 ? "the database " + store->name_ + " holds no Quelwick store"
                         : "the database " + store->name_ + " has schema version " + std::to_string(found) +
                               "; the monitor brings it up to version " + std::to_string(schema.Version()) +
                               " when it next writes it";
      return nullptr;
    }
    return store;
  }
  if (!store->Migrate(schema, error)) return nullptr;
  store->lastId_ = store->QueryInt("SELECT coalesce(max(id), 0) FROM frames", 0);
  return store;
}

PostgresStore::~PostgresStore() {
  if (conn_ != nullptr) PQfinish(conn_);
}

bool PostgresStore::Exec(const std::string& sql, std::string& error) {
  Result result(PQexec(conn_, sql.c_str()));
  if (result.Ok()) return true;
  error = name_ + ": " + PQresultErrorMessage(result.get());
  while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
  return false;
}

std::int64_t PostgresStore::QueryInt(const std::string& sql, std::int64_t fallback) {
  Result result(PQexec(conn_, sql.c_str()));
  if (!result.Ok() || result.Rows() < 1 || result.Null(0, 0)) return fallback;
  return result.Int(0, 0);
}

bool PostgresStore::Migrate(const StoreSchema& schema, std::string& error) {
  if (!Exec("BEGIN", error)) return false;
  std::string ignored;
  auto rollback = [&] {
    Exec("ROLLBACK", ignored);
    return false;
  };
  // Two monitors that open one new database at once make it once.
  if (!Exec("SELECT pg_advisory_xact_lock(7140245)", error) ||
      !Exec("CREATE TABLE IF NOT EXISTS quelwick_schema(version INTEGER NOT NULL)", error))
    return rollback();
  const std::int64_t version = QueryInt("SELECT coalesce(max(version), 0) FROM quelwick_schema", 0);
  for (const SchemaStep& step : schema.steps) {
    if (step.version <= version) continue;
    for (const std::string_view sql : step.postgres) {
      if (!Exec(std::string(sql), error)) {
        error = "cannot bring the database up to schema version " + std::to_string(step.version) + ": " + error;
        return rollback();
      }
    }
  }
  if (version < schema.Version() &&
      (!Exec("DELETE FROM quelwick_schema", error) ||
       !Exec("INSERT INTO quelwick_schema VALUES(" + std::to_string(schema.Version()) + ")", error)))
    return rollback();
  if (!Exec("COMMIT", error)) return rollback();
  return true;
}

bool PostgresStore::Copy(const std::string& sql, const std::string& data, std::string& error) {
  {
    Result start(PQexec(conn_, sql.c_str()));
    if (PQresultStatus(start.get()) != PGRES_COPY_IN) {
      error = name_ + ": " + PQresultErrorMessage(start.get());
      return false;
    }
  }
  if (PQputCopyData(conn_, data.data(), static_cast<int>(data.size())) != 1 || PQputCopyEnd(conn_, nullptr) != 1) {
    error = name_ + ": " + PQerrorMessage(conn_);
    return false;
  }
  bool ok = true;
  while (PGresult* r = PQgetResult(conn_)) {
    Result result(r);
    if (!result.Ok()) {
      ok = false;
      error = name_ + ": " + PQresultErrorMessage(r);
    }
  }
  while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
  return ok;
}

bool PostgresStore::Write(std::vector<StoreFrame>& frames, std::size_t count,
                          const std::map<StationKey, StationSum>& stations, const std::map<LinkKey, LinkSum>& links,
                          const std::map<LoadKey, LoadSum>& load, std::string& error) {
  std::string ignored;
  auto rollback = [&] {
    Exec("ROLLBACK", ignored);
    return false;
  };
  if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_);
  if (!Exec("BEGIN", error)) return false;
  std::vector<std::int64_t> ids;
  ids.reserve(count);
  if (count > 0) {
    Result result(
        PQexec(conn_, ("SELECT nextval('frames_id') FROM generate_series(1, " + std::to_string(count) + ")").c_str()));
    if (!result.Ok() || result.Rows() != static_cast<int>(count)) {
      error = name_ + ": " + PQresultErrorMessage(result.get());
      return rollback();
    }
    for (int i = 0; i < result.Rows(); ++i) ids.push_back(result.Int(i, 0));
  }
  std::int64_t bytes = 0;
  frames_.clear();
  receptions_.clear();
  positions_.clear();
  messages_.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const StoreFrame& f = frames[i];
    std::string& o = frames_;
    const bool malformed = !f.malformed.empty();
    bytes += kRowOverhead + static_cast<std::int64_t>(f.raw.size() + (malformed ? 0 : f.info.size()) + f.header.size() +
                                                      f.decoded.size() + f.src.size() + f.dst.size() +
                                                      (malformed ? 0 : f.via.size()) + f.receiver.size());
    CopyNumber(o, ids[i]), o += '\t';
    CopyNumber(o, f.timeUs), o += '\t';
    CopyText(o, f.receiver), o += '\t';
    CopyNumber(o, f.port), o += '\t';
    CopyNumber(o, f.remote ? 1 : 0), o += '\t';
    CopyTextOrNull(o, f.src), o += '\t';
    CopyTextOrNull(o, f.srcCall), o += '\t';
    CopyTextOrNull(o, f.dst), o += '\t';
    CopyTextOrNull(o, f.dstCall), o += '\t';
    if (malformed)
      o += "\\N";
    else
      CopyText(o, f.via);
    o += '\t';
    CopyTextOrNull(o, f.kind), o += '\t';
    CopyNumberOrNull(o, f.ns), o += '\t';
    CopyNumberOrNull(o, f.nr), o += '\t';
    CopyNumber(o, f.modulo), o += '\t';
    CopyNumberOrNull(o, f.pid), o += '\t';
    CopyTextOrNull(o, f.protocol), o += '\t';
    CopyNumber(o, f.length), o += '\t';
    CopyBytesOrNull(o, f.raw, f.raw.empty()), o += '\t';
    CopyBytesOrNull(o, f.info, malformed), o += '\t';
    CopyBytesOrNull(o, f.header, f.header.empty()), o += '\t';
    CopyTextOrNull(o, f.malformed), o += '\t';
    CopyText(o, f.decoded), o += '\n';
    for (const StoreReception& r : f.receptions) {
      std::string& ro = receptions_;
      CopyNumber(ro, ids[i]), ro += '\t';
      CopyText(ro, r.receiver), ro += '\t';
      CopyNumber(ro, r.port), ro += '\t';
      CopyNumber(ro, r.timeUs), ro += '\t';
      if (r.hasLevel)
        CopyDouble(ro, r.level);
      else
        ro += "\\N";
      ro += '\n';
    }
    if (f.hasPosition) {
      std::string& po = positions_;
      CopyNumber(po, ids[i]), po += '\t';
      CopyText(po, f.src), po += '\t';
      CopyNumber(po, f.timeUs), po += '\t';
      CopyDouble(po, f.lat), po += '\t';
      CopyDouble(po, f.lon), po += '\n';
    }
    if (f.hasMessage) {
      std::string& mo = messages_;
      CopyNumber(mo, ids[i]), mo += '\t';
      CopyNumber(mo, f.timeUs), mo += '\t';
      CopyText(mo, f.src), mo += '\t';
      CopyText(mo, f.addressee), mo += '\t';
      CopyText(mo, f.messageText), mo += '\t';
      CopyTextOrNull(mo, f.messageNumber), mo += '\t';
      CopyText(mo, f.messageKind), mo += '\n';
    }
  }
  if (!frames_.empty() &&
      !Copy(
          "COPY frames(id, time, receiver, port, remote, src, src_call, dst, dst_call, via, kind, ns, nr, modulo, pid,"
          " protocol, len, raw, info, header, malformed, decoded) FROM STDIN",
          frames_, error))
    return rollback();
  // A reception of a frame already stored comes once.
  if (!receptions_.empty() &&
      (!Exec("CREATE TEMP TABLE IF NOT EXISTS new_receptions (LIKE receptions) ON COMMIT DELETE ROWS", error) ||
       !Copy("COPY new_receptions(frame, receiver, port, time, level) FROM STDIN", receptions_, error) ||
       !Exec("INSERT INTO receptions SELECT * FROM new_receptions ON CONFLICT DO NOTHING", error)))
    return rollback();
  if (!positions_.empty() && !Copy("COPY positions(frame, call, time, lat, lon) FROM STDIN", positions_, error))
    return rollback();
  if (!messages_.empty() &&
      !Copy("COPY aprs_messages(frame, time, src, addressee, text, number, kind) FROM STDIN", messages_, error))
    return rollback();
  // The summaries: one statement each, their rows as arrays.
  auto upsert = [&](const std::string& sql, std::vector<std::string>& columns) {
    std::vector<const char*> values;
    for (std::string& column : columns) {
      column.insert(column.begin(), '{');
      column += '}';
      values.push_back(column.c_str());
    }
    Result result(
        PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    if (result.Ok()) return true;
    error = name_ + ": " + PQresultErrorMessage(result.get());
    while (!error.empty() && error.back() == '\n') error.pop_back();
    return false;
  };
  auto element = [](std::string& column, std::string_view text) {
    if (!column.empty()) column += ',';
    column += '"';
    for (const char c : text) {
      if (c == '"' || c == '\\') column += '\\';
      column += c;
    }
    column += '"';
  };
  auto number = [](std::string& column, std::int64_t value) {
    if (!column.empty()) column += ',';
    column += std::to_string(value);
  };
  if (!stations.empty()) {
    std::vector<std::string> c(6);
    for (const auto& [key, sum] : stations) {
      element(c[0], std::get<0>(key));
      number(c[1], std::get<1>(key));
      number(c[2], sum.first);
      number(c[3], sum.last);
      number(c[4], sum.frames);
      number(c[5], sum.bytes);
    }
    if (!upsert(
            "INSERT INTO stations(call, port, first, last, frames, bytes)"
            " SELECT * FROM unnest($1::text[], $2::bigint[], $3::bigint[], $4::bigint[], $5::bigint[], $6::bigint[])"
            " ON CONFLICT(call, port) DO UPDATE SET first = LEAST(stations.first, excluded.first),"
            " last = GREATEST(stations.last, excluded.last), frames = stations.frames + excluded.frames,"
            " bytes = stations.bytes + excluded.bytes",
            c))
      return rollback();
  }
  if (!links.empty()) {
    std::vector<std::string> c(10);
    for (const auto& [key, sum] : links) {
      number(c[0], std::get<0>(key));
      element(c[1], std::get<1>(key));
      element(c[2], std::get<2>(key));
      number(c[3], sum.first);
      number(c[4], sum.last);
      number(c[5], ids[static_cast<std::size_t>(sum.firstFrame)]);
      number(c[6], ids[static_cast<std::size_t>(sum.lastFrame)]);
      number(c[7], sum.frames);
      number(c[8], sum.bytes);
      number(c[9], sum.retransmissions);
    }
    if (!upsert(
            "INSERT INTO links(port, a, b, first, last, first_frame, last_frame, frames, bytes, retransmissions)"
            " SELECT * FROM unnest($1::bigint[], $2::text[], $3::text[], $4::bigint[], $5::bigint[], $6::bigint[],"
            " $7::bigint[], $8::bigint[], $9::bigint[], $10::bigint[])"
            " ON CONFLICT(port, a, b) DO UPDATE SET"
            " first_frame = CASE WHEN excluded.first < links.first THEN excluded.first_frame ELSE links.first_frame "
            "END,"
            " first = LEAST(links.first, excluded.first),"
            " last_frame = CASE WHEN excluded.last >= links.last THEN excluded.last_frame ELSE links.last_frame END,"
            " last = GREATEST(links.last, excluded.last), frames = links.frames + excluded.frames,"
            " bytes = links.bytes + excluded.bytes,"
            " retransmissions = links.retransmissions + excluded.retransmissions",
            c))
      return rollback();
  }
  if (!load.empty()) {
    std::vector<std::string> c(6);
    for (const auto& [key, sum] : load) {
      number(c[0], std::get<0>(key));
      element(c[1], std::get<1>(key));
      number(c[2], std::get<2>(key));
      number(c[3], sum.frames);
      number(c[4], sum.bytes);
      number(c[5], sum.airtimeMs);
    }
    if (!upsert(
            "INSERT INTO load(minute, receiver, port, frames, bytes, airtime_ms)"
            " SELECT * FROM unnest($1::bigint[], $2::text[], $3::bigint[], $4::bigint[], $5::bigint[], $6::bigint[])"
            " ON CONFLICT(minute, receiver, port) DO UPDATE SET frames = load.frames + excluded.frames,"
            " bytes = load.bytes + excluded.bytes, airtime_ms = load.airtime_ms + excluded.airtime_ms",
            c))
      return rollback();
  }
  if (!Exec("UPDATE store_usage SET bytes = bytes + " + std::to_string(bytes), error) || !Exec("COMMIT", error))
    return rollback();
  if (count > 0) lastId_ = ids.back();
  return true;
}

RetentionStep PostgresStore::Trim(std::int64_t beforeUs, std::uint64_t maxBytes, std::int64_t maxFrames,
                                  std::string& error) {
  RetentionStep result;
  std::string ignored;
  if (!Exec("BEGIN", error)) return result;
  const std::uint64_t used = SizeBytes();
  std::string select = "SELECT id FROM frames WHERE time < " + std::to_string(beforeUs) + " ORDER BY time LIMIT " +
                       std::to_string(maxFrames);
  if (maxBytes > 0 && used > maxBytes) {
    // As many of the oldest as the excess holds, by the average frame's share.
    const std::int64_t span = std::max<std::int64_t>(1, QueryInt("SELECT max(id) - min(id) + 1 FROM frames", 1));
    const std::int64_t perFrame = std::max<std::int64_t>(1, static_cast<std::int64_t>(used) / span);
    const std::int64_t excess = (static_cast<std::int64_t>(used - maxBytes) + perFrame - 1) / perFrame;
    select =
        "SELECT id FROM frames ORDER BY time LIMIT " + std::to_string(std::clamp<std::int64_t>(excess, 1, maxFrames));
  }
  const std::string ids = "CREATE TEMP TABLE IF NOT EXISTS trim_ids(id BIGINT) ON COMMIT DELETE ROWS";
  const std::string before = std::to_string(beforeUs);
  const std::string limit = std::to_string(maxFrames);
  const std::string statements[] = {
      ids,
      "INSERT INTO trim_ids " + select,
      "DELETE FROM receptions WHERE frame IN (SELECT id FROM trim_ids)",
      "DELETE FROM positions WHERE frame IN (SELECT id FROM trim_ids)",
      "DELETE FROM aprs_messages WHERE frame IN (SELECT id FROM trim_ids)",
      std::string("WITH gone AS (DELETE FROM frames WHERE id IN (SELECT id FROM trim_ids) RETURNING ") + kRowBytes +
          " AS bytes) UPDATE store_usage SET bytes = bytes - (SELECT coalesce(sum(bytes), 0) FROM gone)",
      "DELETE FROM stations WHERE (call, port) IN (SELECT call, port FROM stations WHERE last < " + before + " LIMIT " +
          limit + ")",
      "DELETE FROM links WHERE (port, a, b) IN (SELECT port, a, b FROM links WHERE last < " + before + " LIMIT " +
          limit + ")",
      "DELETE FROM load WHERE (minute, receiver, port) IN (SELECT minute, receiver, port FROM load WHERE minute < " +
          std::to_string(beforeUs / kMicrosPerMinute) + " LIMIT " + limit + ")",
  };
  for (const std::string& sql : statements) {
    if (!Exec(sql, error)) {
      Exec("ROLLBACK", ignored);
      return result;
    }
  }
  result.framesDeleted = QueryInt("SELECT count(*) FROM trim_ids", 0);
  if (!Exec("COMMIT", error)) {
    Exec("ROLLBACK", ignored);
    result.framesDeleted = 0;
    return result;
  }
  result.more = result.framesDeleted == maxFrames;
  return result;
}

// A committed transaction is on the server's disk already.
bool PostgresStore::Sync(std::string& error) {
  (void)error;
  return true;
}

std::uint64_t PostgresStore::SizeBytes() {
  return static_cast<std::uint64_t>(std::max<std::int64_t>(0, QueryInt("SELECT bytes FROM store_usage", 0)));
}

std::int64_t PostgresStore::FrameCount() { return QueryInt("SELECT count(*) FROM frames", 0); }

std::int64_t PostgresStore::NewestTimeUs() { return QueryInt("SELECT coalesce(max(time), 0) FROM frames", 0); }

bool PostgresStore::Frames(const StoreFilter& filter, const std::function<bool(const StoredFrameRow&)>& row,
                           std::string& error) {
  const SqlCondition condition = FrameCondition(filter, SqlDialect::Postgres);
  Parameters p;
  p.Add(condition);
  const std::string columns = "id, time, receiver, port, remote, modulo, raw, info, header, malformed, decoded";
  std::string sql = "SELECT " + columns + " FROM frames WHERE " + condition.text;
  if (filter.last > 0)
    sql = "SELECT * FROM (" + sql + " ORDER BY time DESC, id DESC LIMIT " + std::to_string(filter.last) +
          ") AS newest ORDER BY time, id";
  else
    sql += " ORDER BY time, id";
  if (filter.limit > 0 && filter.last == 0) sql += " LIMIT " + std::to_string(filter.limit);
  // Read in pieces through a cursor, so that a large range never sits in memory whole.
  std::string ignored;
  if (!Exec("BEGIN", error)) return false;
  {
    Result declared(p.Exec(conn_, "DECLARE frames_cursor NO SCROLL CURSOR FOR " + sql));
    if (!declared.Ok()) {
      error = name_ + ": " + PQresultErrorMessage(declared.get());
      Exec("ROLLBACK", ignored);
      return false;
    }
  }
  StoredFrameRow r;
  bool more = true;
  while (more) {
    Result result(PQexec(conn_, "FETCH 2000 FROM frames_cursor"));
    if (!result.Ok()) {
      error = name_ + ": " + PQresultErrorMessage(result.get());
      Exec("ROLLBACK", ignored);
      return false;
    }
    if (result.Rows() == 0) break;
    for (int i = 0; i < result.Rows() && more; ++i) {
      r.id = result.Int(i, 0);
      r.timeUs = result.Int(i, 1);
      r.receiver.assign(result.Text(i, 2));
      r.port = result.Int(i, 3);
      r.remote = result.Int(i, 4) != 0;
      r.modulo = result.Int(i, 5);
      DecodeBytea(result.Text(i, 6), r.raw);
      DecodeBytea(result.Text(i, 7), r.info);
      DecodeBytea(result.Text(i, 8), r.header);
      r.malformed.assign(result.Text(i, 9));
      r.decoded.assign(result.Text(i, 10));
      more = row(r);
    }
  }
  Exec("COMMIT", ignored);
  return true;
}

bool PostgresStore::Stations(const StoreFilter& filter, std::vector<StationRow>& rows, std::string& error) {
  StoreFilter frames = filter;
  frames.withMalformed = false;
  const SqlCondition condition = FrameCondition(frames, SqlDialect::Postgres);
  Parameters p;
  p.Add(condition);
  const std::string sql =
      "SELECT f.src, f.port, min(f.time), max(f.time), count(*), sum(f.len),"
      " (SELECT lat FROM positions WHERE call = f.src AND time <= max(f.time) AND time >= min(f.time) ORDER BY time "
      "DESC LIMIT 1),"
      " (SELECT lon FROM positions WHERE call = f.src AND time <= max(f.time) AND time >= min(f.time) ORDER BY time "
      "DESC LIMIT 1)"
      " FROM frames f WHERE " +
      condition.text + " AND f.src IS NOT NULL GROUP BY f.src, f.port ORDER BY max(f.time) DESC";
  Result result(p.Exec(conn_, sql));
  if (!result.Ok()) {
    error = name_ + ": " + PQresultErrorMessage(result.get());
    return false;
  }
  for (int i = 0; i < result.Rows(); ++i) {
    StationRow row;
    row.call.assign(result.Text(i, 0));
    row.port = result.Int(i, 1);
    row.first = result.Int(i, 2);
    row.last = result.Int(i, 3);
    row.frames = result.Int(i, 4);
    row.bytes = result.Int(i, 5);
    if (!result.Null(i, 6)) {
      row.hasPosition = true;
      row.lat = result.Double(i, 6);
      row.lon = result.Double(i, 7);
    }
    rows.push_back(std::move(row));
  }
  return true;
}

bool PostgresStore::Links(const StoreFilter& filter, std::vector<LinkRow>& rows, std::string& error) {
  Parameters p;
  std::string sql =
      "SELECT port, a, b, first, last, first_frame, last_frame, frames, bytes, retransmissions FROM links WHERE " +
      SummaryCondition(filter, "first", "last", "a", "b", p);
  if (filter.port) {
    sql += " AND port = " + p.Next();
    p.Add(*filter.port);
  }
  sql += " ORDER BY last DESC";
  Result result(p.Exec(conn_, sql));
  if (!result.Ok()) {
    error = name_ + ": " + PQresultErrorMessage(result.get());
    return false;
  }
  for (int i = 0; i < result.Rows(); ++i) {
    LinkRow row;
    row.port = result.Int(i, 0);
    row.a.assign(result.Text(i, 1));
    row.b.assign(result.Text(i, 2));
    row.first = result.Int(i, 3);
    row.last = result.Int(i, 4);
    row.firstFrame = result.Int(i, 5);
    row.lastFrame = result.Int(i, 6);
    row.frames = result.Int(i, 7);
    row.bytes = result.Int(i, 8);
    row.retransmissions = result.Int(i, 9);
    rows.push_back(std::move(row));
  }
  return true;
}

bool PostgresStore::Load(const StoreFilter& filter, std::vector<LoadRow>& rows, std::string& error) {
  StoreFilter range = filter;
  range.station = {};
  Parameters p;
  std::string sql = "SELECT minute / 60, sum(frames), sum(bytes), sum(airtime_ms) FROM load WHERE " +
                    SummaryCondition(range, "minute", "minute", "", "", p, kMicrosPerMinute);
  if (!filter.receiver.empty()) {
    sql += " AND receiver = " + p.Next();
    p.Add(filter.receiver);
  }
  if (filter.port) {
    sql += " AND port = " + p.Next();
    p.Add(*filter.port);
  }
  sql += " GROUP BY minute / 60 ORDER BY minute / 60";
  Result result(p.Exec(conn_, sql));
  if (!result.Ok()) {
    error = name_ + ": " + PQresultErrorMessage(result.get());
    return false;
  }
  for (int i = 0; i < result.Rows(); ++i)
    rows.push_back(LoadRow{result.Int(i, 0), result.Int(i, 1), result.Int(i, 2), result.Int(i, 3)});
  return true;
}

bool PostgresStore::AprsMessages(const StoreFilter& filter, std::vector<AprsMessageRow>& rows, std::string& error) {
  Parameters p;
  const std::string sql = "SELECT frame, time, src, addressee, text, number, kind FROM aprs_messages WHERE " +
                          SummaryCondition(filter, "time", "time", "src", "addressee", p) + " ORDER BY time, frame";
  Result result(p.Exec(conn_, sql));
  if (!result.Ok()) {
    error = name_ + ": " + PQresultErrorMessage(result.get());
    return false;
  }
  for (int i = 0; i < result.Rows(); ++i) {
    AprsMessageRow row;
    row.frame = result.Int(i, 0);
    row.timeUs = result.Int(i, 1);
    row.src.assign(result.Text(i, 2));
    row.addressee.assign(result.Text(i, 3));
    row.text.assign(result.Text(i, 4));
    row.number.assign(result.Text(i, 5));
    row.kind.assign(result.Text(i, 6));
    rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace qw
