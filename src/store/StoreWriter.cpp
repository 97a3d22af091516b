#include "store/StoreWriter.h"

#include <algorithm>

namespace qw {
namespace {}  // namespace

StoreWriter::StoreWriter(std::unique_ptr<StoreDatabase> database, StoreLimits limits, Notice notice)
    : database_(std::move(database)), limits_(limits), notice_(std::move(notice)) {
  newestUs_ = database_->NewestTimeUs();
}

StoreWriter::StoreWriter(Opener opener, StoreLimits limits, Notice notice)
    : opener_(std::move(opener)), limits_(limits), notice_(std::move(notice)) {}

bool StoreWriter::Opened(Clock::time_point now) {
  if (database_) return true;
  if (!opener_ || now < retryAt_) return false;
  std::string error;
  database_ = opener_(error);
  if (!database_) {
    if (!failing_ && notice_) notice_(" Datenbank " + error + ": Rahmen warten und werden nachgetragen");
    failing_ = true;
    retryAt_ = now + kRetryEvery;
    return false;
  }
  opener_ = nullptr;
  newestUs_ = std::max(newestUs_, database_->NewestTimeUs());
  return true;
}

StoreWriter::~StoreWriter() { Finish(); }

void StoreWriter::Added(Clock::time_point now) {
  StoreFrame& frame = batch_.Frames()[batch_.Size()];
  newestUs_ = std::max(newestUs_, frame.timeUs);
  if (batch_.Empty()) batchStarted_ = now;
  batch_.CommitNext();
  if (batch_.Size() > kMaxPending) {
    // The database has not taken a batch for long: the oldest frames go.
    const std::size_t excess = batch_.Size() - kMaxPending + kMaxPending / 10;
    batch_.DropOldest(excess);
    dropped_ += excess;
  }
  if (now - batchStarted_ >= kCommitEvery || (batch_.Size() >= kCommitFrames && !failing_)) {
    if (batch_.Size() >= kCommitFrames && database_ && !failing_) Commit(now);
    Tick(now);
  }
}

StoreWriter::Clock::time_point StoreWriter::NextDue() const {
  Clock::time_point due = Clock::time_point::max();
  if (!database_) return opener_ ? retryAt_ : due;
  if (!batch_.Empty()) due = failing_ ? retryAt_ : batchStarted_ + kCommitEvery;
  if (unsynced_) due = std::min(due, lastSync_ + kSyncEvery);
  if (trimMore_) due = std::min(due, lastTrim_ + (failing_ ? kRetryEvery : kCommitEvery));
  return due;
}

void StoreWriter::Tick(Clock::time_point now) {
  if (!Opened(now)) return;
  if (!batch_.Empty() && (failing_ ? now >= retryAt_ : now - batchStarted_ >= kCommitEvery)) Commit(now);
  if (unsynced_ && now - lastSync_ >= kSyncEvery) {
    std::string error;
    if (database_->Sync(error)) unsynced_ = false;
    lastSync_ = now;
  }
  // Retention: a step a second, and one at every commit while there is more to do.
  if (!failing_ && (now - lastTrim_ >= kTrimEvery || (trimMore_ && now - lastTrim_ >= kCommitEvery))) {
    lastTrim_ = now;
    TrimStep();
  }
}

bool StoreWriter::Commit(Clock::time_point now, bool last) {
  std::string error;
  if (!database_->Write(batch_.Frames(), batch_.Size(), batch_.Stations(), batch_.Links(), batch_.Load(), error)) {
    if (!failing_ && !trimFailing_ && notice_)
      notice_(" Datenbank " + error + (last ? std::string() : ": Rahmen warten und werden nachgetragen"));
    failing_ = true;
    retryAt_ = now + kRetryEvery;
    return false;
  }
  written_ += batch_.Size();
  batch_.Clear();
  unsynced_ = true;
  if (failing_) {
    failing_ = false;
    if (notice_) {
      std::string line = " Datenbank " + database_->Name() + ": wird wieder geschrieben";
      if (dropped_ > droppedTold_) line += ", " + std::to_string(dropped_ - droppedTold_) + " Rahmen verloren";
      droppedTold_ = dropped_;
      notice_(line);
    }
  }
  return true;
}

void StoreWriter::TrimStep() {
  const std::int64_t before =
      limits_.keepDays > 0 && newestUs_ > 0 ? newestUs_ - limits_.keepDays * kMicrosPerDay : INT64_MIN;
  const std::uint64_t maxBytes = limits_.maxMegabytes * 1024 * 1024;
  std::string error;
  const RetentionStep step = database_->Trim(before, maxBytes, kTrimStep, error);
  if (!error.empty()) {
    if (!trimFailing_ && !failing_ && notice_) notice_(" Datenbank " + error + ": alte Rahmen bleiben vorerst");
    trimFailing_ = true;
    trimMore_ = false;
    return;
  }
  trimFailing_ = false;
  trimMore_ = step.more;
  if (step.framesDeleted > 0) unsynced_ = true;
}

void StoreWriter::Finish() {
  const Clock::time_point now = Clock::now();
  if (!database_ && opener_) {
    retryAt_ = now;
    Opened(now);
  }
  if (!database_) {
    // Never opened: what waits is lost, and said so.
    dropped_ += batch_.Size();
    if (dropped_ > droppedTold_ && notice_)
      notice_(" Datenbank: " + std::to_string(dropped_ - droppedTold_) + " Rahmen nicht gespeichert");
    droppedTold_ = dropped_;
    batch_.Clear();
    opener_ = nullptr;
    return;
  }
  if (!batch_.Empty()) {
    // One last try; what it cannot write is counted and told.
    if (!Commit(now, true)) dropped_ += batch_.Size();
  }
  std::string error;
  database_->Sync(error);
  unsynced_ = false;
  if (dropped_ > droppedTold_ && notice_)
    notice_(" Datenbank " + database_->Name() + ": " + std::to_string(dropped_ - droppedTold_) +
            " Rahmen nicht gespeichert");
  droppedTold_ = dropped_;
  batch_.Clear();
}

}  // namespace qw
