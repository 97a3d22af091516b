#pragma once
// MonitorLock: the one lock that keeps the reader thread's frame processing and the
// main thread's key commands apart, so that frame output and status drawing never
// interleave and the capture state is never used by both threads at once.
//
// It is recursive (the owning thread may take it again; each Lock needs its Unlock)
// and fair: threads get it in the order they asked for it, so a key command waits for
// at most the frame that is being processed, however fast frames come.
//
// Rules: hold it for each frame's processing and for each key command; never wait for
// a key or sleep for a tone while holding it. Code that must wait inside a locked
// operation (the pause message, the tunes) opens an UnlockedScope, which gives up all
// levels the thread holds and takes them back, with the same count, when it ends.
// No other lock may be held while taking it (leaf locks such as the key router's are
// taken inside it and released before anything else is locked).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qw {

class MonitorLock {
 public:
  MonitorLock() = default;
  MonitorLock(const MonitorLock&) = delete;
  MonitorLock& operator=(const MonitorLock&) = delete;

  void Lock();
  // Releases one level; the lock is free once every level is released.
  void Unlock();
  // True when the calling thread holds the lock.
  bool HeldByThisThread() const;
  // Levels the calling thread holds (0 when it holds none).
  int LevelsHeldByThisThread() const;
  // Threads waiting for the lock.
  int QueueLength() const;
  // True while another thread waits for the lock: a quick look without the mutex (a
  // waiter that has just come or gone may be missed or seen once more), for a holder
  // that gives way only when someone waits.
  bool SomeoneWaits() const { return waiting_.load(std::memory_order_relaxed) > 0; }

  // Holds one level for its lifetime.
  class Guard {
   public:
    explicit Guard(MonitorLock& lock) : lock_(lock) { lock_.Lock(); }
    ~Guard() { lock_.Unlock(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

   private:
    MonitorLock& lock_;
  };

  // Gives up every level the calling thread holds for its lifetime (nothing when it
  // holds none) and takes them all back at its end.
  class UnlockedScope {
   public:
    explicit UnlockedScope(MonitorLock& lock) : lock_(lock), levels_(lock.ReleaseAll()) {}
    ~UnlockedScope() { lock_.Reacquire(levels_); }
    UnlockedScope(const UnlockedScope&) = delete;
    UnlockedScope& operator=(const UnlockedScope&) = delete;

   private:
    MonitorLock& lock_;
    int levels_;
  };

 private:
  int ReleaseAll();
  void Reacquire(int levels);
  // Gives the lock to the next ticket; the caller holds it and has cleared its levels.
  void PassOn();
  bool OwnedByThisThread() const;

  // A ticket lock: a thread draws the next ticket and owns the lock once serving_
  // reaches it, so that threads are served in the order they asked. Taking a free lock
  // and giving it back without a waiter are a few atomic operations; only a thread that
  // must wait uses the mutex and the condition variable. A waiter counts itself in
  // waiting_ before it looks at serving_ under the mutex, and the owner looks at waiting_
  // after it has moved serving_ on (both sequentially consistent): either the waiter sees
  // its turn or the owner sees the waiter and wakes it.
  std::mutex mutex_;
  std::condition_variable turn_;
  // A thread may read it without the mutex to learn whether it holds the lock itself:
  // only that thread ever stores its own id here, so the answer is exact for the asking
  // thread whatever others do meanwhile.
  // A thread is named by the address of a thread-local object of its own (no call into
  // the thread library to learn who is asking); null while the lock is free.
  std::atomic<const void*> owner_{nullptr};
  // Only the owner reads or changes it (others only after finding themselves owner).
  int levels_ = 0;
  std::atomic<std::uint64_t> nextTicket_{0};
  std::atomic<std::uint64_t> serving_{0};
  std::atomic<int> waiting_{0};  // threads waiting for their turn
};

}  // namespace qw
