#pragma once
// The store on a PostgreSQL server (libpq), for a central that many people ask at
// once: the same tables as the SQLite file (StoreSchema.h), the version in the table
// quelwick_schema. A batch is one transaction; its frames go in by COPY, their ids
// taken from the sequence frames_id, so that several monitors may write one database.
//
// The connection is a libpq URI or key=value string (postgresql://HOST:PORT/NAME). A
// password in it is refused: it would stand in the process list and in messages; libpq
// takes it from ~/.pgpass (PGPASSFILE) or PGPASSWORD. What the user is told names the
// server and the database, never the password.

#include <memory>
#include <string>

#include "store/StoreDatabase.h"
#include "store/StoreSchema.h"

struct pg_conn;

namespace qw {

class PostgresStore : public StoreDatabase {
 public:
  enum class Mode { Write, Read };

  static std::unique_ptr<PostgresStore> Open(const std::string& conninfo, Mode mode, std::string& error,
                                             const StoreSchema& schema = CurrentStoreSchema());
  ~PostgresStore() override;

  std::string Name() const override { return name_; }
  bool Write(std::vector<StoreFrame>& frames, std::size_t count, const std::map<StationKey, StationSum>& stations,
             const std::map<LinkKey, LinkSum>& links, const std::map<LoadKey, LoadSum>& load,
             std::string& error) override;
  std::int64_t LastFrameId() const override { return lastId_; }
  RetentionStep Trim(std::int64_t beforeUs, std::uint64_t maxBytes, std::int64_t maxFrames,
                     std::string& error) override;
  bool Sync(std::string& error) override;
  std::uint64_t SizeBytes() override;

  bool Frames(const StoreFilter& filter, const std::function<bool(const StoredFrameRow&)>& row,
              std::string& error) override;
  bool Stations(const StoreFilter& filter, std::vector<StationRow>& rows, std::string& error) override;
  bool Links(const StoreFilter& filter, std::vector<LinkRow>& rows, std::string& error) override;
  bool Load(const StoreFilter& filter, std::vector<LoadRow>& rows, std::string& error) override;
  bool AprsMessages(const StoreFilter& filter, std::vector<AprsMessageRow>& rows, std::string& error) override;
  std::int64_t FrameCount() override;
  std::int64_t NewestTimeUs() override;

  // True for the connection forms this backend takes.
  static bool IsConnectionString(std::string_view text);

 private:
  PostgresStore() = default;
  bool Migrate(const StoreSchema& schema, std::string& error);
  bool Exec(const std::string& sql, std::string& error);
  bool Copy(const std::string& sql, const std::string& data, std::string& error);
  std::int64_t QueryInt(const std::string& sql, std::int64_t fallback = -1);

  pg_conn* conn_ = nullptr;
  std::string name_;
  std::int64_t lastId_ = 0;
  // The COPY data of one batch, kept for its room.
  std::string frames_, receptions_, positions_, messages_;
};

}  // namespace qw
