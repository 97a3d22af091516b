#pragma once
// LineQueue: finished lines of output (JSON objects) on their way to a file descriptor,
// written by a thread of its own. The producer (the reader thread) only appends to a
// bounded buffer; the writer thread takes everything waiting at once and writes it with
// as few system calls as it can. The two share nothing but this queue.
//
// When the buffer is full the producer waits for room, at most kMaxWait, so that a slow
// disk costs the radio side little and a stuck one (a pipe nobody reads) no more than
// one such wait: the line is dropped and counted, and so is every line that finds the
// buffer full until the writer has got a write done. After a failed write the writer
// stops writing; further lines are dropped at once. The first failure is kept for one
// report.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/Syscalls.h"

namespace qw {

class LineQueue {
 public:
  static constexpr std::size_t kDefaultCapacity = std::size_t{512} << 10;  // bytes waiting
  static constexpr std::chrono::milliseconds kMaxWait{500};
  // After each write the writer rests this long before it takes more: a line that comes
  // to an idle writer is written at once, and under a flood of lines the writer wakes a
  // few hundred times a second rather than for every few lines.
  static constexpr std::chrono::milliseconds kGatherTime{2};

  // Writes to `fd`, closed at the end when `closeAtEnd`, through `calls`. `name` names the
  // output in the failure report.
  LineQueue(int fd, bool closeAtEnd, std::string name, std::size_t capacity = kDefaultCapacity,
            Syscalls& calls = SystemCalls());
  ~LineQueue();
  LineQueue(const LineQueue&) = delete;
  LineQueue& operator=(const LineQueue&) = delete;

  // Queues `line` and a line end.
  void Push(std::string_view line);
  // Writes out what is waiting, stops the thread and closes; the destructor does it too.
  void Finish();

  // The first failure, once: its text the first time it is asked for after it happened
  // (empty otherwise). Any thread.
  std::string TakeFailure();
  // Lines dropped so far (the queue stayed full, or the output had failed).
  std::uint64_t Dropped() const;
  // A failure happened (cheap: for a look with every line).
  bool Failed() const { return failedFlag_.load(std::memory_order_relaxed); }

 private:
  void Run();
  // The first failure, kept for its report; later lines are dropped. With mutex_ held.
  void Fail(std::string failure);

  Syscalls& calls_;
  const int fd_;
  const bool closeAtEnd_;
  const std::string name_;
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // lines came, or the end
  std::condition_variable room_;  // the writer took what was waiting
  std::string pending_;
  bool stopping_ = false;
  bool stalled_ = false;
  bool resting_ = false;  // the writer rests after a write: no need to wake it
  bool failed_ = false;
  bool reported_ = false;
  std::string failure_;
  std::uint64_t dropped_ = 0;
  std::atomic<bool> failedFlag_{false};
  std::thread thread_;
};

}  // namespace qw
