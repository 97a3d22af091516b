#include "output/LineQueue.h"

#include <cerrno>
#include <cstring>

#include "support/ThreadStart.h"

namespace qw {

LineQueue::LineQueue(int fd, bool closeAtEnd, std::string name, std::size_t capacity, Syscalls& calls)
    : calls_(calls), fd_(fd), closeAtEnd_(closeAtEnd), name_(std::move(name)), capacity_(capacity) {
  pending_.reserve(capacity_);
  if (StartThread(thread_, [this] { Run(); })) return;
  {
    std::lock_guard lock(mutex_);
    Fail(name_ + ": no thread to write it; nothing is written there");
  }
  if (closeAtEnd_) calls_.Close(fd_);
}

LineQueue::~LineQueue() { Finish(); }

void LineQueue::Push(std::string_view line) {
  std::unique_lock lock(mutex_);
  if (failed_ || stopping_) {
    ++dropped_;
    return;
  }
  const std::size_t need = line.size() + 1;
  if (pending_.size() + need > capacity_) {
    // After one wait in vain the output counts as stuck: lines are dropped at once
    // until the writer gets a write done.
    const bool room = !stalled_ && room_.wait_for(lock, kMaxWait, [&] {
      return failed_ || stopping_ || pending_.size() + need <= capacity_;
    });
    if (!room) stalled_ = true;
    if (!room || failed_ || stopping_) {
      ++dropped_;
      return;
    }
  }
  const bool wasEmpty = pending_.empty();
  pending_.append(line);
  pending_.push_back('\n');
  if (wasEmpty && !resting_) wake_.notify_one();
}

void LineQueue::Finish() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !thread_.joinable()) return;
    stopping_ = true;
  }
  wake_.notify_one();
  room_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::string LineQueue::TakeFailure() {
  std::lock_guard lock(mutex_);
  if (!failed_ || reported_) return {};
  reported_ = true;
  return failure_;
}

std::uint64_t LineQueue::Dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void LineQueue::Run() {
  std::string writing;
  writing.reserve(capacity_);
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
    if (pending_.empty() && stopping_) break;
    writing.swap(pending_);
    lock.unlock();
    room_.notify_all();

    int error = 0;
    std::size_t done = 0;
    while (done < writing.size()) {
      const ssize_t n = calls_.Write(fd_, writing.data() + done, writing.size() - done);
      if (n <= 0) {
        error = n < 0 ? static_cast<int>(-n) : EIO;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    writing.clear();

    lock.lock();
    stalled_ = false;
    if (error != 0) {
      Fail(name_ + ": " + std::strerror(error) + "; no more is written there");
      break;
    }
    resting_ = true;
    wake_.wait_for(lock, kGatherTime, [&] { return stopping_; });
    resting_ = false;
  }
  lock.unlock();
  if (!closeAtEnd_) return;
  if (const int closed = calls_.Close(fd_); closed != 0) {
    std::lock_guard relock(mutex_);
    Fail(name_ + ": " + std::strerror(-closed));
  }
}

void LineQueue::Fail(std::string failure) {
  if (failed_) return;
  failed_ = true;
  failedFlag_ = true;
  failure_ = std::move(failure);
  pending_.clear();
  room_.notify_all();
}

}  // namespace qw
