#pragma once
// PidCounters: one frame counter per PID value 0..255. The frame pipeline counts on the
// reader thread; the statistics read the counts from either thread. Only the reader
// thread increments, so a relaxed load and store is enough and never tears a count.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace qw {

class PidCounters {
 public:
  static constexpr std::size_t kCount = 256;

  PidCounters() { Clear(); }
  PidCounters(const PidCounters&) = delete;
  PidCounters& operator=(const PidCounters&) = delete;

  void Clear() {
    for (auto& c : counts_) c.store(0, std::memory_order_relaxed);
  }
  // Adds one frame for `pid` (single writer: the reader thread).
  void Count(std::uint8_t pid) {
    auto& c = counts_[pid];
    c.store(c.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  std::uint32_t At(std::uint8_t pid) const { return counts_[pid].load(std::memory_order_relaxed); }
  std::uint32_t operator[](std::uint8_t pid) const { return At(pid); }

 private:
  std::array<std::atomic<std::uint32_t>, kCount> counts_;
};

}  // namespace qw
