#include "ui/MonitorLock.h"

namespace qw {

bool MonitorLock::OwnedByThisThread() const {
  return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void MonitorLock::Lock() {
  // A further level for the owner needs no mutex (see owner_).
  if (OwnedByThisThread()) {
    ++levels_;
    return;
  }
  Reacquire(1);
}

void MonitorLock::Unlock() {
  if (!OwnedByThisThread() || levels_ == 0) return;  // not ours: ignore
  if (levels_ > 1) {
    --levels_;  // the owner keeps the lock: no mutex needed
    return;
  }
  std::lock_guard<std::mutex> hold(mutex_);
  levels_ = 0;
  owner_ = std::thread::id();
  ++serving_;
  turn_.notify_all();
}

bool MonitorLock::HeldByThisThread() const { return LevelsHeldByThisThread() > 0; }

int MonitorLock::LevelsHeldByThisThread() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return owner_ == std::this_thread::get_id() ? levels_ : 0;
}

int MonitorLock::QueueLength() const {
  std::lock_guard<std::mutex> hold(mutex_);
  const std::uint64_t queued = nextTicket_ - serving_;
  return static_cast<int>(owner_ == std::thread::id() ? queued : queued - 1);
}

int MonitorLock::ReleaseAll() {
  std::lock_guard<std::mutex> hold(mutex_);
  if (owner_ != std::this_thread::get_id() || levels_ == 0) return 0;
  int levels = levels_;
  levels_ = 0;
  owner_ = std::thread::id();
  ++serving_;
  turn_.notify_all();
  return levels;
}

void MonitorLock::Reacquire(int levels) {
  if (levels <= 0) return;
  std::unique_lock<std::mutex> hold(mutex_);
  const auto self = std::this_thread::get_id();
  if (owner_ == self) {
    levels_ += levels;
    return;
  }
  // Tickets: whoever asked first is served first.
  const std::uint64_t ticket = nextTicket_++;
  if (serving_ != ticket) {
    waiting_.fetch_add(1, std::memory_order_relaxed);
    turn_.wait(hold, [&] { return serving_ == ticket; });
    waiting_.fetch_sub(1, std::memory_order_relaxed);
  }
  owner_ = self;
  levels_ = levels;
}

}  // namespace qw
