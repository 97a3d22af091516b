#pragma once
// LinkClosedFlag: the link's shared "closed" flag. The reader thread sets it when the
// link ends and the main thread when the key loop ends; both read it as they go. It reads
// and writes like an atomic boolean, and setting it also wakes a thread that waits for
// it (line mode's key loop, once stdin has ended, waits for the link's end this way, so
// that the program ends the moment the link does).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qw {

class LinkClosedFlag {
 public:
  LinkClosedFlag() = default;
  LinkClosedFlag(const LinkClosedFlag&) = delete;
  LinkClosedFlag& operator=(const LinkClosedFlag&) = delete;

  bool load() const { return closed_.load(); }
  void store(bool closed) {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      closed_.store(closed);
    }
    if (closed) set_.notify_all();
  }
  LinkClosedFlag& operator=(bool closed) {
    store(closed);
    return *this;
  }
  operator bool() const { return load(); }

  // Waits until the flag is set or `timeout` has passed; true when it is set.
  bool WaitUntilSet(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> hold(mutex_);
    return set_.wait_for(hold, timeout, [this] { return closed_.load(); });
  }

 private:
  std::atomic<bool> closed_{false};
  std::mutex mutex_;
  std::condition_variable set_;
};

}  // namespace qw
