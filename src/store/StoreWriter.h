#pragma once
// StoreWriter: writes frames into a store database in batched transactions, keeps the
// database within its limits, and gets through faults without losing what it can keep.
// It runs on the store's own thread (StoreConsumer.h), which hands it frames and calls
// Tick() when it has nothing else to do.
//
// - A batch is committed when it is kCommitEvery old or kCommitFrames long (at most a
//   few transactions a second even under a replay's flood); the database is made durable (Sync) at most once a second
//   after a commit. A frame is therefore written within a quarter second and on the disk within about a second; a crash
//   or SIGKILL loses only what had not been committed.
// - Retention in small steps, one at each tick while one is due (never one long delete
//   that would hold the writer): frames older than StoreDays (counted back from the
//   newest frame stored, so that an old capture replayed into the store stays), and the
//   oldest frames while the database is larger than StoreMaxMB.
// - A failed transaction (a full disk, a read-only file, another program's lock, an I/O
//   error) is rolled back and tried again a second later with the same frames and those
//   that came meanwhile; the user is told once, with the database and the reason, and
//   again when writing works again. Frames beyond kMaxPending waiting are dropped, the
//   oldest first, and counted.
// - A database that another program holds locked at the start is opened a second later,
//   and again, with the frames waiting meanwhile.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "store/StoreBatch.h"
#include "store/StoreDatabase.h"

namespace qw {

struct StoreLimits {
  std::int64_t keepDays = 30;         // StoreDays; 0: no limit by age
  std::uint64_t maxMegabytes = 1000;  // StoreMaxMB; 0: no limit by size
};

class StoreWriter {
 public:
  using Clock = std::chrono::steady_clock;
  using Notice = std::function<void(std::string_view)>;

  static constexpr std::chrono::milliseconds kCommitEvery{250};
  // A batch is committed at this size too, so that a replay's flood keeps it small.
  static constexpr std::size_t kCommitFrames = 4096;
  static constexpr std::chrono::milliseconds kSyncEvery{1000};
  static constexpr std::chrono::milliseconds kRetryEvery{1000};
  static constexpr std::chrono::milliseconds kTrimEvery{1000};
  static constexpr std::int64_t kTrimStep = 2000;  // frames deleted in one step at most
  static constexpr std::size_t kMaxPending = 500'000;

  // Opens the database, or null with the reason in `error` (busy: a later try may do).
  using Opener = std::function<std::unique_ptr<StoreDatabase>(std::string& error)>;

  StoreWriter(std::unique_ptr<StoreDatabase> database, StoreLimits limits, Notice notice);
  // A database to be opened on the writer's thread, a try a second until it opens.
  StoreWriter(Opener opener, StoreLimits limits, Notice notice);
  ~StoreWriter();
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  // The slot for the next frame; after filling it, Added().
  StoreFrame& Next() { return batch_.Next(); }
  void Added(Clock::time_point now = Clock::now());
  // What is due: a commit, a sync, a retry, a step of retention.
  void Tick(Clock::time_point now = Clock::now());
  // When Tick has something to do next (the thread may sleep until then).
  Clock::time_point NextDue() const;
  // Commits and syncs what waits (one last try after a failure).
  void Finish();

  std::uint64_t Written() const { return written_; }
  std::uint64_t Dropped() const { return dropped_; }
  std::uint64_t Pending() const { return batch_.Size(); }
  StoreDatabase& Database() { return *database_; }

 private:
  // `last`: the end, no retry follows.
  bool Commit(Clock::time_point now, bool last = false);
  // Opens the database when it is not open yet and a try is due; false while closed.
  bool Opened(Clock::time_point now);
  void TrimStep();

  std::unique_ptr<StoreDatabase> database_;
  Opener opener_;
  StoreLimits limits_;
  Notice notice_;
  StoreBatch batch_;
  Clock::time_point batchStarted_{};
  Clock::time_point lastSync_{};
  Clock::time_point lastTrim_{};
  Clock::time_point retryAt_{};
  bool unsynced_ = false;
  bool failing_ = false;
  bool trimMore_ = true;
  bool trimFailing_ = false;
  std::int64_t newestUs_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t dropped_ = 0;
  std::uint64_t droppedTold_ = 0;
};

}  // namespace qw
