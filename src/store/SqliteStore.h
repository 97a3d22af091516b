#pragma once
// The store in an SQLite file (libsqlite3): WAL, so that questions read while the
// monitor writes; synchronous=NORMAL with the WAL checkpointed by Sync() (the one
// durable point, at most once a second), so a transaction costs no fsync of its own;
// auto_vacuum=INCREMENTAL from the first version on, so that retention gives pages back
// in small steps. Statements are prepared once and reused.

#include <memory>
#include <string>

#include "store/Sqlite.h"
#include "store/StoreDatabase.h"
#include "store/StoreSchema.h"

namespace qw {

class SqliteStore : public StoreDatabase {
 public:
  enum class Mode { Write, Read };

  // Opens (for writing: makes, or brings up to `schema`'s version) the file; null with a
  // message for the user in `error`.
  // `busy` (when given) tells whether another program's lock was in the way, so that a
  // later try may succeed.
  static std::unique_ptr<SqliteStore> Open(const std::string& path, Mode mode, std::string& error,
                                           const StoreSchema& schema = CurrentStoreSchema(), bool* busy = nullptr);
  ~SqliteStore() override;

  std::string Name() const override { return path_; }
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

  // The last failure was a lock held by another program (a retry may succeed).
  bool LastFailureBusy() const { return busy_; }
  // PRAGMA integrity_check of a file: "ok", or what it found.
  static std::string IntegrityCheck(const std::string& path);
  SqliteConnection& Connection() { return db_; }

 private:
  explicit SqliteStore(std::string path) : path_(std::move(path)) {}
  bool Migrate(const StoreSchema& schema, std::string& error);
  bool PrepareWriting(std::string& error);
  bool Fail(int code, std::string& error);
  bool DeleteFrames(const std::vector<std::int64_t>& ids, std::string& error);

  std::string path_;
  SqliteConnection db_;
  std::int64_t lastId_ = 0;
  bool busy_ = false;
  SqliteStatement insertFrame_, insertReception_, insertPosition_, insertMessage_;
  SqliteStatement upsertStation_, upsertLink_, upsertLoad_;
  SqliteStatement deleteFrame_, deleteReceptions_, deletePosition_, deleteMessage_;
};

}  // namespace qw
