#include "store/SqliteStore.h"

#include <algorithm>

namespace qw {
namespace {

constexpr int kWriterBusyMs = 100;    // the writer waits this long for another program's lock
constexpr int kReaderBusyMs = 10000;  // a question waits longer: it has nothing else to do
constexpr int kVacuumPagesPerStep = 2048;

void BindCondition(SqliteStatement& statement, const SqlCondition& condition, int first = 1) {
  for (std::size_t i = 0; i < condition.values.size(); ++i) {
    const int index = first + static_cast<int>(i);
    const SqlValue& value = condition.values[i];
    switch (value.kind) {
      case SqlValue::Kind::Number: statement.Bind(index, value.number); break;
      case SqlValue::Kind::Text: statement.BindText(index, value.text); break;
      case SqlValue::Kind::Bytes: statement.BindBlob(index, value.text); break;
    }
  }
}

// The station condition of a summary over a table with a `column` of full calls.
std::string CallCondition(const StationMatch& match, std::string_view column, SqlCondition& condition) {
  const std::string c(column);
  condition.values.emplace_back(match.text);
  const std::string p = Placeholder('?', condition.values.size());
  if (match.exact) return c + " = " + p;
  condition.values.emplace_back(match.text + "-%");
  return "(" + c + " = " + p + " OR " + c + " LIKE ?" + std::to_string(condition.values.size()) + ")";
}

// The time and station part of a summary's condition.
SqlCondition SummaryCondition(const StoreFilter& filter, std::string_view firstColumn, std::string_view lastColumn,
                              std::string_view callA, std::string_view callB, std::int64_t unitMs = 1) {
  SqlCondition condition;
  std::string text = "1=1";
  auto add = [&](std::string part) { text += " AND " + part; };
  auto parameter = [&](SqlValue value) {
    condition.values.push_back(std::move(value));
    return Placeholder('?', condition.values.size());
  };
  if (filter.fromUs) add(std::string(lastColumn) + " >= " + parameter(*filter.fromUs / unitMs));
  if (filter.toUs) add(std::string(firstColumn) + " < " + parameter((*filter.toUs + unitMs - 1) / unitMs));
  if (!filter.station.Empty()) {
    std::string part = std::string("(").append(CallCondition(filter.station, callA, condition));
    if (!callB.empty()) part += " OR " + CallCondition(filter.station, callB, condition);
    add(part + ")");
  }
  condition.text = text;
  return condition;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, Mode mode, std::string& error,
                                               const StoreSchema& schema, bool* busy) {
  if (busy != nullptr) *busy = false;
  std::unique_ptr<SqliteStore> store(new SqliteStore(path));
  SqliteConnection& db = store->db_;
  const int flags = mode == Mode::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  if (const int code = db.Open(path, flags); code != SQLITE_OK) {
    error = "cannot open the database " + db.Error() + " (" + sqlite3_errstr(code) + ")";
    return nullptr;
  }
  sqlite3_busy_timeout(db.Handle(), mode == Mode::Write ? kWriterBusyMs : kReaderBusyMs);
  // A file that is no database says so at its first read.
  int code = SQLITE_OK;
  SqliteStatement version = db.Prepare("PRAGMA user_version", code);
  if (version.Valid()) code = version.Step();
  if (code != SQLITE_ROW) {
    if (busy != nullptr) *busy = IsSqliteBusy(code);
    error = "cannot read the database " + db.Error();
    return nullptr;
  }
  const std::int64_t found = version.Int(0);
  version = SqliteStatement();
  if (found > schema.Version()) {
    error = "the database " + path + " has schema version " + std::to_string(found) +
            ", newer than this program knows (" + std::to_string(schema.Version()) +
            "): it is left as it is; use a newer Quelwick";
    return nullptr;
  }
  if (mode == Mode::Read) {
    if (found < schema.Version()) {
      error = found == 0 ? "the file " + path + " holds no Quelwick store"
                         : "the database " + path + " has schema version " + std::to_string(found) +
                               "; the monitor brings it up to version " + std::to_string(schema.Version()) +
                               " when it next writes it";
      return nullptr;
    }
    return store;
  }
  // A file (or file system) that cannot be written is opened read-only without a word.
  if (sqlite3_db_readonly(db.Handle(), "main") == 1) {
    error = path + ": attempt to write a readonly database (the file or its directory cannot be written)";
    return nullptr;
  }
  if (!store->Migrate(schema, error) || !store->PrepareWriting(error)) {
    if (busy != nullptr) *busy = store->busy_;
    return nullptr;
  }
  return store;
}

SqliteStore::~SqliteStore() {
  // Statements first, then the connection (its destructor).
  for (SqliteStatement* s :
       {&insertFrame_, &insertReception_, &insertPosition_, &insertMessage_, &upsertStation_, &upsertLink_,
        &upsertLoad_, &deleteFrame_, &deleteReceptions_, &deletePosition_, &deleteMessage_})
    *s = SqliteStatement();
  std::string ignored;
  if (db_.IsOpen()) Sync(ignored);
}

bool SqliteStore::Fail(int code, std::string& error) {
  busy_ = IsSqliteBusy(code);
  error = db_.Error();
  return false;
}

bool SqliteStore::Migrate(const StoreSchema& schema, std::string& error) {
  // A new file: incremental vacuum must be chosen before the first table.
  if (db_.QueryInt("PRAGMA page_count", 0) == 0) {
    if (int code = db_.Exec("PRAGMA auto_vacuum = INCREMENTAL"); code != SQLITE_OK) return Fail(code, error);
  }
  int code = SQLITE_OK;
  {
    SqliteStatement wal = db_.Prepare("PRAGMA journal_mode = WAL", code);
    if (!wal.Valid() || wal.Step() != SQLITE_ROW) return Fail(code == SQLITE_OK ? wal.Step() : code, error);
    if (wal.Bytes(0) != "wal") {
      error = path_ + ": the database cannot be switched to WAL mode";
      return false;
    }
  }
  if (code = db_.Exec("BEGIN IMMEDIATE"); code != SQLITE_OK) return Fail(code, error);
  const std::int64_t version = db_.QueryInt("PRAGMA user_version", 0);
  for (const SchemaStep& step : schema.steps) {
    if (step.version <= version) continue;
    for (const std::string_view sql : step.sqlite) {
      if (code = db_.Exec(sql); code != SQLITE_OK) {
        Fail(code, error);
        db_.Exec("ROLLBACK");
        error = "cannot bring the database up to schema version " + std::to_string(step.version) + ": " + error;
        return false;
      }
    }
  }
  if (version < schema.Version()) {
    if (code = db_.Exec("PRAGMA user_version = " + std::to_string(schema.Version())); code != SQLITE_OK) {
      Fail(code, error);
      db_.Exec("ROLLBACK");
      return false;
    }
  }
  if (code = db_.Exec("COMMIT"); code != SQLITE_OK) {
    Fail(code, error);
    db_.Exec("ROLLBACK");
    return false;
  }
  return true;
}

bool SqliteStore::PrepareWriting(std::string& error) {
  // The WAL is checkpointed by Sync() only; it is cut back to 64 MB after a checkpoint.
  for (const char* pragma :
       {"PRAGMA synchronous = NORMAL", "PRAGMA wal_autocheckpoint = 0", "PRAGMA journal_size_limit = 67108864",
        "PRAGMA cache_size = -16384", "PRAGMA temp_store = MEMORY"}) {
    if (int code = db_.Exec(pragma); code != SQLITE_OK) return Fail(code, error);
  }
  struct Prepared {
    SqliteStatement* statement;
    const char* sql;
  };
  const Prepared statements[] = {
      {&insertFrame_,
       "INSERT INTO frames(time, receiver, port, remote, src, src_call, dst, dst_call, via, kind, ns, nr, modulo, pid,"
       " protocol, len, raw, info, header, malformed, decoded)"
       " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21)"},
      {&insertReception_,
       "INSERT OR IGNORE INTO receptions(frame, receiver, port, time, level) VALUES(?1, ?2, ?3, ?4, ?5)"},
      {&insertPosition_, "INSERT INTO positions(frame, call, time, lat, lon) VALUES(?1, ?2, ?3, ?4, ?5)"},
      {&insertMessage_,
       "INSERT INTO aprs_messages(frame, time, src, addressee, text, number, kind) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)"},
      {&upsertStation_,
       "INSERT INTO stations(call, port, first, last, frames, bytes) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
       " ON CONFLICT(call, port) DO UPDATE SET first = min(first, excluded.first), last = max(last, excluded.last),"
       " frames = frames + excluded.frames, bytes = bytes + excluded.bytes"},
      {&upsertLink_,
       "INSERT INTO links(port, a, b, first, last, first_frame, last_frame, frames, bytes, retransmissions)"
       " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"
       " ON CONFLICT(port, a, b) DO UPDATE SET"
       " first_frame = CASE WHEN excluded.first < first THEN excluded.first_frame ELSE first_frame END,"
       " first = min(first, excluded.first),"
       " last_frame = CASE WHEN excluded.last >= last THEN excluded.last_frame ELSE last_frame END,"
       " last = max(last, excluded.last), frames = frames + excluded.frames, bytes = bytes + excluded.bytes,"
       " retransmissions = retransmissions + excluded.retransmissions"},
      {&upsertLoad_,
       "INSERT INTO load(minute, receiver, port, frames, bytes, airtime_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6)"
       " ON CONFLICT(minute, receiver, port) DO UPDATE SET frames = frames + excluded.frames,"
       " bytes = bytes + excluded.bytes, airtime_ms = airtime_ms + excluded.airtime_ms"},
      {&deleteFrame_, "DELETE FROM frames WHERE id = ?1"},
      {&deleteReceptions_, "DELETE FROM receptions WHERE frame = ?1"},
      {&deletePosition_, "DELETE FROM positions WHERE frame = ?1"},
      {&deleteMessage_, "DELETE FROM aprs_messages WHERE frame = ?1"},
  };
  for (const Prepared& p : statements) {
    int code = SQLITE_OK;
    *p.statement = db_.Prepare(p.sql, code);
    if (!p.statement->Valid()) return Fail(code, error);
  }
  lastId_ = db_.QueryInt("SELECT coalesce(max(id), 0) FROM frames", 0);
  return true;
}

bool SqliteStore::Write(std::vector<StoreFrame>& frames, std::size_t count,
                        const std::map<StationKey, StationSum>& stations, const std::map<LinkKey, LinkSum>& links,
                        const std::map<LoadKey, LoadSum>& load, std::string& error) {
  busy_ = false;
  if (int code = db_.Exec("BEGIN IMMEDIATE"); code != SQLITE_OK) return Fail(code, error);
  std::vector<std::int64_t> ids(count);
  auto fail = [&](int code) {
    Fail(code, error);
    db_.Exec("ROLLBACK");
    return false;
  };
  auto step = [&](SqliteStatement& statement) {
    const int code = statement.Step();
    statement.Reset();
    return code == SQLITE_DONE ? SQLITE_OK : code;
  };
  for (std::size_t i = 0; i < count; ++i) {
    const StoreFrame& f = frames[i];
    SqliteStatement& s = insertFrame_;
    s.Bind(1, f.timeUs);
    s.BindText(2, f.receiver);
    s.Bind(3, f.port);
    s.Bind(4, std::int64_t{f.remote});
    s.BindTextOrNull(5, f.src);
    s.BindTextOrNull(6, f.srcCall);
    s.BindTextOrNull(7, f.dst);
    s.BindTextOrNull(8, f.dstCall);
    if (f.malformed.empty())
      s.BindText(9, f.via);
    else
      s.BindNull(9);
    s.BindTextOrNull(10, f.kind);
    s.BindOrNull(11, f.ns);
    s.BindOrNull(12, f.nr);
    s.Bind(13, f.modulo);
    s.BindOrNull(14, f.pid);
    s.BindTextOrNull(15, f.protocol);
    s.Bind(16, f.length);
    if (f.raw.empty())
      s.BindNull(17);
    else
      s.BindBlob(17, f.raw);
    if (f.malformed.empty())
      s.BindBlob(18, f.info);
    else
      s.BindNull(18);
    if (f.header.empty())
      s.BindNull(19);
    else
      s.BindBlob(19, f.header);
    s.BindTextOrNull(20, f.malformed);
    s.BindText(21, f.decoded);
    if (int code = step(s); code != SQLITE_OK) return fail(code);
    const std::int64_t id = sqlite3_last_insert_rowid(db_.Handle());
    ids[i] = id;
    for (const StoreReception& r : f.receptions) {
      SqliteStatement& rs = insertReception_;
      rs.Bind(1, id);
      rs.BindText(2, r.receiver);
      rs.Bind(3, r.port);
      rs.Bind(4, r.timeUs);
      if (r.hasLevel)
        rs.Bind(5, r.level);
      else
        rs.BindNull(5);
      if (int code = step(rs); code != SQLITE_OK) return fail(code);
    }
    if (f.hasPosition) {
      SqliteStatement& ps = insertPosition_;
      ps.Bind(1, id);
      ps.BindText(2, f.src);
      ps.Bind(3, f.timeUs);
      ps.Bind(4, f.lat);
      ps.Bind(5, f.lon);
      if (int code = step(ps); code != SQLITE_OK) return fail(code);
    }
    if (f.hasMessage) {
      SqliteStatement& ms = insertMessage_;
      ms.Bind(1, id);
      ms.Bind(2, f.timeUs);
      ms.BindText(3, f.src);
      ms.BindText(4, f.addressee);
      ms.BindText(5, f.messageText);
      ms.BindTextOrNull(6, f.messageNumber);
      ms.BindText(7, f.messageKind);
      if (int code = step(ms); code != SQLITE_OK) return fail(code);
    }
  }
  for (const auto& [key, sum] : stations) {
    SqliteStatement& s = upsertStation_;
    s.BindText(1, std::get<0>(key));
    s.Bind(2, std::get<1>(key));
    s.Bind(3, sum.first);
    s.Bind(4, sum.last);
    s.Bind(5, sum.frames);
    s.Bind(6, sum.bytes);
    if (int code = step(s); code != SQLITE_OK) return fail(code);
  }
  for (const auto& [key, sum] : links) {
    SqliteStatement& s = upsertLink_;
    s.Bind(1, std::get<0>(key));
    s.BindText(2, std::get<1>(key));
    s.BindText(3, std::get<2>(key));
    s.Bind(4, sum.first);
    s.Bind(5, sum.last);
    s.Bind(6, ids[static_cast<std::size_t>(sum.firstFrame)]);
    s.Bind(7, ids[static_cast<std::size_t>(sum.lastFrame)]);
    s.Bind(8, sum.frames);
    s.Bind(9, sum.bytes);
    s.Bind(10, sum.retransmissions);
    if (int code = step(s); code != SQLITE_OK) return fail(code);
  }
  for (const auto& [key, sum] : load) {
    SqliteStatement& s = upsertLoad_;
    s.Bind(1, std::get<0>(key));
    s.BindText(2, std::get<1>(key));
    s.Bind(3, std::get<2>(key));
    s.Bind(4, sum.frames);
    s.Bind(5, sum.bytes);
    s.Bind(6, sum.airtimeMs);
    if (int code = step(s); code != SQLITE_OK) return fail(code);
  }
  if (int code = db_.Exec("COMMIT"); code != SQLITE_OK) return fail(code);
  if (count > 0) lastId_ = ids[count - 1];
  return true;
}

bool SqliteStore::DeleteFrames(const std::vector<std::int64_t>& ids, std::string& error) {
  for (const std::int64_t id : ids) {
    for (SqliteStatement* s : {&deleteFrame_, &deleteReceptions_, &deletePosition_, &deleteMessage_}) {
      s->Bind(1, id);
      const int code = s->Step();
      s->Reset();
      if (code != SQLITE_DONE) return Fail(code, error);
    }
  }
  return true;
}

RetentionStep SqliteStore::Trim(std::int64_t beforeUs, std::uint64_t maxBytes, std::int64_t maxFrames,
                                std::string& error) {
  RetentionStep result;
  busy_ = false;
  if (int code = db_.Exec("BEGIN IMMEDIATE"); code != SQLITE_OK) {
    Fail(code, error);
    return result;
  }
  auto rollback = [&](int code) {
    Fail(code, error);
    db_.Exec("ROLLBACK");
    return result;
  };
  std::vector<std::int64_t> ids;
  int code = SQLITE_OK;
  {
    SqliteStatement old = db_.Prepare("SELECT id FROM frames WHERE time < ?1 ORDER BY time LIMIT ?2", code);
    if (!old.Valid()) return rollback(code);
    old.Bind(1, beforeUs);
    old.Bind(2, maxFrames);
    while ((code = old.Step()) == SQLITE_ROW) ids.push_back(old.Int(0));
    if (code != SQLITE_DONE) return rollback(code);
  }
  // Over the size: the oldest of all go, as many as the step allows.
  const std::int64_t pageSize = db_.QueryInt("PRAGMA page_size", 4096);
  const std::int64_t used =
      (db_.QueryInt("PRAGMA page_count", 0) - db_.QueryInt("PRAGMA freelist_count", 0)) * pageSize;
  const bool overSize = maxBytes > 0 && static_cast<std::uint64_t>(used) > maxBytes;
  if (overSize && static_cast<std::int64_t>(ids.size()) < maxFrames) {
    // As many as the excess holds, by the average frame's share of the file (the ids
    // span the frames stored).
    const std::int64_t span = db_.QueryInt("SELECT max(id) - min(id) + 1 FROM frames", 1);
    const std::int64_t perFrame = std::max<std::int64_t>(1, used / std::max<std::int64_t>(1, span));
    const std::int64_t excess = (used - static_cast<std::int64_t>(maxBytes) + perFrame - 1) / perFrame;
    SqliteStatement oldest = db_.Prepare("SELECT id FROM frames ORDER BY time LIMIT ?1", code);
    if (!oldest.Valid()) return rollback(code);
    oldest.Bind(1, std::clamp<std::int64_t>(excess, 1, maxFrames));
    ids.clear();
    while ((code = oldest.Step()) == SQLITE_ROW) ids.push_back(oldest.Int(0));
    if (code != SQLITE_DONE) return rollback(code);
  }
  if (!DeleteFrames(ids, error)) {
    db_.Exec("ROLLBACK");
    return result;
  }
  // The summaries of stations, links and minutes last heard before the limit.
  const char* summaries[] = {
      "DELETE FROM stations WHERE (call, port) IN (SELECT call, port FROM stations WHERE last < ?1 LIMIT ?2)",
      "DELETE FROM links WHERE (port, a, b) IN (SELECT port, a, b FROM links WHERE last < ?1 LIMIT ?2)",
      "DELETE FROM load WHERE (minute, receiver, port) IN"
      " (SELECT minute, receiver, port FROM load WHERE minute < ?1 / 60000000 LIMIT ?2)",
  };
  for (const char* sql : summaries) {
    SqliteStatement s = db_.Prepare(sql, code);
    if (!s.Valid()) return rollback(code);
    s.Bind(1, beforeUs);
    s.Bind(2, maxFrames);
    if ((code = s.Step()) != SQLITE_DONE) return rollback(code);
  }
  if ((code = db_.Exec("COMMIT")) != SQLITE_OK) return rollback(code);
  // Free pages go back to the file system, a few at a time.
  const std::int64_t free = db_.QueryInt("PRAGMA freelist_count", 0);
  if (free > 0) db_.Exec("PRAGMA incremental_vacuum(" + std::to_string(kVacuumPagesPerStep) + ")");
  result.framesDeleted = static_cast<std::int64_t>(ids.size());
  result.more = result.framesDeleted == maxFrames || free > kVacuumPagesPerStep;
  return result;
}

bool SqliteStore::Sync(std::string& error) {
  int logFrames = 0, checkpointed = 0;
  const int code =
      sqlite3_wal_checkpoint_v2(db_.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &checkpointed);
  if (code != SQLITE_OK && !IsSqliteBusy(code)) return Fail(code, error);
  return true;
}

std::uint64_t SqliteStore::SizeBytes() {
  const std::int64_t pages = db_.QueryInt("PRAGMA page_count", 0);
  const std::int64_t size = db_.QueryInt("PRAGMA page_size", 4096);
  return static_cast<std::uint64_t>(std::max<std::int64_t>(0, pages * size));
}

std::int64_t SqliteStore::FrameCount() { return db_.QueryInt("SELECT count(*) FROM frames", 0); }

std::int64_t SqliteStore::NewestTimeUs() { return db_.QueryInt("SELECT coalesce(max(time), 0) FROM frames", 0); }

bool SqliteStore::Frames(const StoreFilter& filter, const std::function<bool(const StoredFrameRow&)>& row,
                         std::string& error) {
  const SqlCondition condition = FrameCondition(filter, SqlDialect::Sqlite);
  const std::string columns = "id, time, receiver, port, remote, modulo, raw, info, header, malformed, decoded";
  std::string sql = "SELECT " + columns + " FROM frames WHERE " + condition.text;
  if (filter.last > 0)
    sql = "SELECT * FROM (" + sql + " ORDER BY time DESC, id DESC LIMIT " + std::to_string(filter.last) +
          ") ORDER BY time, id";
  else
    sql += " ORDER BY time, id";
  if (filter.limit > 0 && filter.last == 0) sql += " LIMIT " + std::to_string(filter.limit);
  int code = SQLITE_OK;
  SqliteStatement s = db_.Prepare(sql, code);
  if (!s.Valid()) return Fail(code, error);
  BindCondition(s, condition);
  StoredFrameRow r;
  while ((code = s.Step()) == SQLITE_ROW) {
    r.id = s.Int(0);
    r.timeUs = s.Int(1);
    r.receiver.assign(s.Bytes(2));
    r.port = s.Int(3);
    r.remote = s.Int(4) != 0;
    r.modulo = s.Int(5);
    r.raw.assign(s.Bytes(6));
    r.info.assign(s.Bytes(7));
    r.header.assign(s.Bytes(8));
    r.malformed.assign(s.Bytes(9));
    r.decoded.assign(s.Bytes(10));
    if (!row(r)) return true;
  }
  if (code != SQLITE_DONE) return Fail(code, error);
  return true;
}

bool SqliteStore::Stations(const StoreFilter& filter, std::vector<StationRow>& rows, std::string& error) {
  StoreFilter frames = filter;
  frames.withMalformed = false;
  const SqlCondition condition = FrameCondition(frames, SqlDialect::Sqlite);
  const std::string sql = "SELECT src, port, min(time), max(time), count(*), sum(len) FROM frames WHERE " +
                          condition.text + " AND src IS NOT NULL GROUP BY src, port ORDER BY max(time) DESC";
  int code = SQLITE_OK;
  SqliteStatement s = db_.Prepare(sql, code);
  if (!s.Valid()) return Fail(code, error);
  BindCondition(s, condition);
  while ((code = s.Step()) == SQLITE_ROW) {
    StationRow row;
    row.call.assign(s.Bytes(0));
    row.port = s.Int(1);
    row.first = s.Int(2);
    row.last = s.Int(3);
    row.frames = s.Int(4);
    row.bytes = s.Int(5);
    rows.push_back(std::move(row));
  }
  if (code != SQLITE_DONE) return Fail(code, error);
  // The last position of each station in the range.
  SqliteStatement position = db_.Prepare(
      "SELECT lat, lon FROM positions WHERE call = ?1 AND time <= ?2 AND time >= ?3 ORDER BY time DESC LIMIT 1", code);
  if (!position.Valid()) return Fail(code, error);
  for (StationRow& row : rows) {
    position.BindText(1, row.call);
    position.Bind(2, row.last);
    position.Bind(3, row.first);
    if (position.Step() == SQLITE_ROW) {
      row.hasPosition = true;
      row.lat = position.Double(0);
      row.lon = position.Double(1);
    }
    position.Reset();
  }
  return true;
}

bool SqliteStore::Links(const StoreFilter& filter, std::vector<LinkRow>& rows, std::string& error) {
  SqlCondition condition = SummaryCondition(filter, "first", "last", "a", "b");
  std::string sql =
      "SELECT port, a, b, first, last, first_frame, last_frame, frames, bytes, retransmissions FROM links WHERE " +
      condition.text;
  if (filter.port) {
    condition.values.emplace_back(*filter.port);
    sql += " AND port = ?" + std::to_string(condition.values.size());
  }
  sql += " ORDER BY last DESC";
  int code = SQLITE_OK;
  SqliteStatement s = db_.Prepare(sql, code);
  if (!s.Valid()) return Fail(code, error);
  BindCondition(s, condition);
  while ((code = s.Step()) == SQLITE_ROW) {
    LinkRow row;
    row.port = s.Int(0);
    row.a.assign(s.Bytes(1));
    row.b.assign(s.Bytes(2));
    row.first = s.Int(3);
    row.last = s.Int(4);
    row.firstFrame = s.Int(5);
    row.lastFrame = s.Int(6);
    row.frames = s.Int(7);
    row.bytes = s.Int(8);
    row.retransmissions = s.Int(9);
    rows.push_back(std::move(row));
  }
  if (code != SQLITE_DONE) return Fail(code, error);
  return true;
}

bool SqliteStore::Load(const StoreFilter& filter, std::vector<LoadRow>& rows, std::string& error) {
  StoreFilter range = filter;
  range.station = {};
  SqlCondition condition = SummaryCondition(range, "minute", "minute", "", "", kMicrosPerMinute);
  std::string sql = "SELECT minute / 60, sum(frames), sum(bytes), sum(airtime_ms) FROM load WHERE " + condition.text;
  if (!filter.receiver.empty()) {
    condition.values.emplace_back(filter.receiver);
    sql += " AND receiver = ?" + std::to_string(condition.values.size());
  }
  if (filter.port) {
    condition.values.emplace_back(*filter.port);
    sql += " AND port = ?" + std::to_string(condition.values.size());
  }
  sql += " GROUP BY minute / 60 ORDER BY minute / 60";
  int code = SQLITE_OK;
  SqliteStatement s = db_.Prepare(sql, code);
  if (!s.Valid()) return Fail(code, error);
  BindCondition(s, condition);
  while ((code = s.Step()) == SQLITE_ROW) rows.push_back(LoadRow{s.Int(0), s.Int(1), s.Int(2), s.Int(3)});
  if (code != SQLITE_DONE) return Fail(code, error);
  return true;
}

bool SqliteStore::AprsMessages(const StoreFilter& filter, std::vector<AprsMessageRow>& rows, std::string& error) {
  SqlCondition condition = SummaryCondition(filter, "time", "time", "src", "addressee");
  const std::string sql = "SELECT frame, time, src, addressee, text, number, kind FROM aprs_messages WHERE " +
                          condition.text + " ORDER BY time, frame";
  int code = SQLITE_OK;
  SqliteStatement s = db_.Prepare(sql, code);
  if (!s.Valid()) return Fail(code, error);
  BindCondition(s, condition);
  while ((code = s.Step()) == SQLITE_ROW) {
    AprsMessageRow row;
    row.frame = s.Int(0);
    row.timeUs = s.Int(1);
    row.src.assign(s.Bytes(2));
    row.addressee.assign(s.Bytes(3));
    row.text.assign(s.Bytes(4));
    row.number.assign(s.Bytes(5));
    row.kind.assign(s.Bytes(6));
    rows.push_back(std::move(row));
  }
  if (code != SQLITE_DONE) return Fail(code, error);
  return true;
}

std::string SqliteStore::IntegrityCheck(const std::string& path) {
  SqliteConnection db;
  if (db.Open(path, SQLITE_OPEN_READWRITE) != SQLITE_OK) return db.Error();
  int code = SQLITE_OK;
  SqliteStatement s = db.Prepare("PRAGMA integrity_check", code);
  if (!s.Valid()) return db.Error();
  std::string result;
  while (s.Step() == SQLITE_ROW) {
    if (!result.empty()) result += "; ";
    result.append(s.Bytes(0));
  }
  return result.empty() ? db.Error() : result;
}

}  // namespace qw
