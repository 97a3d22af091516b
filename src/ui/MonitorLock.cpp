#include "ui/MonitorLock.h"

namespace qw {
namespace {

// One per thread: its address names the thread.
thread_local const char tThisThread = 0;

}  // namespace

bool MonitorLock::OwnedByThisThread() const { return owner_.load(std::memory_order_relaxed) == &tThisThread; }

void MonitorLock::Lock() {
  // A further level for the owner is only counted (see owner_).
  if (OwnedByThisThread()) {
    ++levels_;
    return;
  }
  Reacquire(1);
}

void MonitorLock::Unlock() {
  if (!OwnedByThisThread() || levels_ == 0) return;  // not ours: ignore
  if (--levels_ > 0) return;                         // the owner keeps the lock
  PassOn();
}

void MonitorLock::PassOn() {
  owner_.store(nullptr, std::memory_order_relaxed);
  serving_.fetch_add(1, std::memory_order_seq_cst);
  if (waiting_.load(std::memory_order_seq_cst) > 0) {
    // Taking the mutex orders the wake-up after a waiter's look at serving_.
    { std::lock_guard<std::mutex> hold(mutex_); }
    turn_.notify_all();
  }
}

bool MonitorLock::HeldByThisThread() const { return LevelsHeldByThisThread() > 0; }

int MonitorLock::LevelsHeldByThisThread() const { return OwnedByThisThread() ? levels_ : 0; }

int MonitorLock::QueueLength() const {
  const std::uint64_t serving = serving_.load();
  const std::uint64_t queued = nextTicket_.load() - serving;
  // While the lock is held, the owner's ticket is among the drawn ones.
  const bool held = owner_.load() != nullptr;
  return static_cast<int>(held && queued > 0 ? queued - 1 : queued);
}

int MonitorLock::ReleaseAll() {
  if (!OwnedByThisThread() || levels_ == 0) return 0;
  const int levels = levels_;
  levels_ = 0;
  PassOn();
  return levels;
}

void MonitorLock::Reacquire(int levels) {
  if (levels <= 0) return;
  if (OwnedByThisThread()) {
    levels_ += levels;
    return;
  }
  // Tickets: whoever asked first is served first.
  const std::uint64_t ticket = nextTicket_.fetch_add(1, std::memory_order_seq_cst);
  if (serving_.load(std::memory_order_seq_cst) != ticket) {
    waiting_.fetch_add(1, std::memory_order_seq_cst);
    std::unique_lock<std::mutex> hold(mutex_);
    turn_.wait(hold, [&] { return serving_.load(std::memory_order_seq_cst) == ticket; });
    waiting_.fetch_sub(1, std::memory_order_relaxed);
  }
  owner_.store(&tThisThread, std::memory_order_relaxed);
  levels_ = levels;
}

}  // namespace qw
