// The store in an SQLite file: the contract, and what only a file has: WAL and
// incremental vacuum, a file that is no database, a truncated WAL, a read-only file, a
// lock held by another program and a full disk. After each, the file passes
// PRAGMA integrity_check and nothing that was stored is lost.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/SqliteStore.h"
#include "store/StoreContract.h"
#include "store/StoreRecorder.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

class SqliteTarget : public StoreTarget {
 public:
  std::string Name() const override { return "sqlite"; }
  void Fresh() override { path_ = dir_ / "store.db"; }
  std::unique_ptr<StoreDatabase> Open(bool write, std::string& error, const StoreSchema& schema) override {
    return SqliteStore::Open(path_, write ? SqliteStore::Mode::Write : SqliteStore::Mode::Read, error, schema);
  }

 private:
  TempDir dir_;
  std::string path_;
};

INSTANTIATE_TEST_SUITE_P(Sqlite, StoreContract,
                         ::testing::Values(StoreTargetFactory([] { return std::make_unique<SqliteTarget>(); })));

class SqliteStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<SqliteStore> OpenWrite(std::string& error) {
    return SqliteStore::Open(path_, SqliteStore::Mode::Write, error);
  }
  // Frames `first` to `first + count - 1`, one a second, each its number as text.
  static void Add(StoreRecorder& recorder, int first, int count) {
    for (int i = first; i < first + count; ++i) {
      auto frame = Raw(i * 1000, "DL1ABC", "CQ", {}, std::to_string(i));
      recorder.Frame(frame->record, frame->layers);
    }
  }
  std::int64_t Count() {
    std::string error;
    auto db = SqliteStore::Open(path_, SqliteStore::Mode::Read, error);
    EXPECT_TRUE(db) << error;
    return db ? db->FrameCount() : -1;
  }

  TempDir dir_;
  std::string path_ = dir_ / "store.db";
  std::vector<std::string> notices_;
  StoreWriter::Notice notice_ = [this](std::string_view line) { notices_.emplace_back(line); };
};

TEST_F(SqliteStoreTest, ANewFileIsInWalModeWithIncrementalVacuumAndTheSchemaVersion) {
  std::string error;
  auto db = OpenWrite(error);
  ASSERT_TRUE(db) << error;
  EXPECT_EQ(db->Connection().QueryInt("PRAGMA auto_vacuum"), 2);  // INCREMENTAL
  EXPECT_EQ(db->Connection().QueryInt("PRAGMA user_version"), CurrentStoreSchema().Version());
  int code = 0;
  SqliteStatement mode = db->Connection().Prepare("PRAGMA journal_mode", code);
  ASSERT_EQ(mode.Step(), SQLITE_ROW);
  EXPECT_EQ(mode.Bytes(0), "wal");
}

TEST_F(SqliteStoreTest, AFileThatIsNoDatabaseIsRefusedAndLeftAsItIs) {
  ASSERT_TRUE(WriteFileBytes(path_, std::string(8192, 'x')));
  std::string error;
  EXPECT_FALSE(OpenWrite(error));
  EXPECT_NE(error.find(path_), std::string::npos) << error;
  EXPECT_NE(error.find("not a database"), std::string::npos) << error;
  EXPECT_EQ(ReadFileBytes(path_), std::string(8192, 'x'));
}

TEST_F(SqliteStoreTest, ATruncatedWalLosesOnlyItsCutTransactionAndTheFileStaysWhole) {
  std::string error;
  {
    StoreRecorder recorder(OpenWrite(error), {0, 0}, "a", 1200, 300, nullptr);
    Add(recorder, 0, 100);
    recorder.Writer().Tick(StoreWriter::Clock::now() + std::chrono::seconds(5));
    ASSERT_EQ(recorder.Writer().Written(), 100u);
    // The next batch stays in the WAL only (no checkpoint), as at a crash.
    Add(recorder, 100, 100);
    recorder.Writer().Tick(StoreWriter::Clock::now() + std::chrono::seconds(10));
    ASSERT_EQ(recorder.Writer().Written(), 200u);
    // Copy the files as a crash would leave them, then cut the WAL's last part.
    ASSERT_EQ(
        ::system(("cp " + path_ + " " + path_ + ".crash && cp " + path_ + "-wal " + path_ + ".crash-wal").c_str()), 0);
  }
  const std::string crashed = dir_ / "crashed.db";
  ASSERT_EQ(::rename((path_ + ".crash").c_str(), crashed.c_str()), 0);
  const std::string wal = ReadFileBytes(path_ + ".crash-wal");
  ASSERT_GT(wal.size(), 8192u);
  ASSERT_TRUE(WriteFileBytes(crashed + "-wal", wal.substr(0, wal.size() - 3000)));
  EXPECT_EQ(SqliteStore::IntegrityCheck(crashed), "ok");
  auto db = SqliteStore::Open(crashed, SqliteStore::Mode::Write, error);
  ASSERT_TRUE(db) << error;
  const std::int64_t kept = db->FrameCount();
  EXPECT_GE(kept, 100);
  EXPECT_LE(kept, 200);
  db.reset();
  EXPECT_EQ(SqliteStore::IntegrityCheck(crashed), "ok");
}

TEST_F(SqliteStoreTest, AReadOnlyFileIsToldOnceAndTheFramesWaitUntilItCanBeWritten) {
  std::string error;
  auto db = OpenWrite(error);
  ASSERT_TRUE(db) << error;
  SqliteStore* raw = db.get();
  StoreRecorder recorder(std::move(db), {0, 0}, "a", 1200, 300, notice_);
  Add(recorder, 0, 10);
  auto now = StoreWriter::Clock::now() + std::chrono::seconds(1);
  recorder.Writer().Tick(now);
  ASSERT_EQ(recorder.Writer().Written(), 10u);
  // PRAGMA query_only makes every write fail as a read-only file does (root writes a
  // file whose mode forbids it, so the mode would prove nothing).
  ASSERT_EQ(raw->Connection().Exec("PRAGMA query_only = 1"), SQLITE_OK);
  Add(recorder, 10, 10);
  for (int i = 0; i < 3; ++i) recorder.Writer().Tick(now += std::chrono::seconds(2));
  EXPECT_EQ(recorder.Writer().Written(), 10u);
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_NE(notices_[0].find(path_), std::string::npos) << notices_[0];
  EXPECT_NE(notices_[0].find("readonly"), std::string::npos) << notices_[0];
  ASSERT_EQ(raw->Connection().Exec("PRAGMA query_only = 0"), SQLITE_OK);
  Add(recorder, 20, 5);
  recorder.Writer().Tick(now += std::chrono::seconds(2));
  EXPECT_EQ(recorder.Writer().Written(), 25u);
  ASSERT_EQ(notices_.size(), 2u);
  EXPECT_NE(notices_[1].find("wieder"), std::string::npos);
  recorder.Finish();
  EXPECT_EQ(Count(), 25);
  EXPECT_EQ(SqliteStore::IntegrityCheck(path_), "ok");
}

TEST_F(SqliteStoreTest, ALockOfAnotherProgramHoldsTheFramesBackButLosesNone) {
  std::string error;
  StoreRecorder recorder(OpenWrite(error), {0, 0}, "a", 1200, 300, notice_);
  SqliteConnection other;
  ASSERT_EQ(other.Open(path_, SQLITE_OPEN_READWRITE), SQLITE_OK);
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  Add(recorder, 0, 50);
  auto now = StoreWriter::Clock::now() + std::chrono::seconds(1);
  for (int i = 0; i < 3; ++i) recorder.Writer().Tick(now += std::chrono::seconds(2));
  EXPECT_EQ(recorder.Writer().Written(), 0u);
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_NE(notices_[0].find("locked"), std::string::npos) << notices_[0];
  ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);
  other.Close();
  recorder.Writer().Tick(now += std::chrono::seconds(2));
  EXPECT_EQ(recorder.Writer().Written(), 50u);
  recorder.Finish();
  EXPECT_EQ(Count(), 50);
  EXPECT_EQ(SqliteStore::IntegrityCheck(path_), "ok");
}

TEST_F(SqliteStoreTest, AFullDiskIsToldOnceAndWhatFitsLaterIsWritten) {
  std::string error;
  auto db = OpenWrite(error);
  ASSERT_TRUE(db) << error;
  SqliteStore* raw = db.get();
  StoreRecorder recorder(std::move(db), {0, 0}, "a", 1200, 300, notice_);
  Add(recorder, 0, 10);
  auto now = StoreWriter::Clock::now() + std::chrono::seconds(1);
  recorder.Writer().Tick(now);
  // The file may not grow: SQLite answers as on a full disk.
  const std::int64_t pages = raw->Connection().QueryInt("PRAGMA page_count");
  ASSERT_EQ(raw->Connection().QueryInt("PRAGMA max_page_count = " + std::to_string(pages)), pages);
  for (int round = 0; round < 3; ++round) {
    Add(recorder, 10 + round * 1000, 1000);
    recorder.Writer().Tick(now += std::chrono::seconds(2));
  }
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_NE(notices_[0].find("full"), std::string::npos) << notices_[0];
  EXPECT_EQ(SqliteStore::IntegrityCheck(path_), "ok");
  raw->Connection().QueryInt("PRAGMA max_page_count = 1000000");
  recorder.Writer().Tick(now += std::chrono::seconds(2));
  recorder.Finish();
  EXPECT_EQ(Count(), 3010);
  EXPECT_EQ(SqliteStore::IntegrityCheck(path_), "ok");
}

}  // namespace
}  // namespace qw::test
