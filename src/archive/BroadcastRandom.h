#pragma once
// The random source of the broadcast reception: which of the three busy slots a fourth
// file takes over. The program seeds it from the clock; a test gives fixed draws.

#include <chrono>
#include <cstdint>
#include <random>

namespace qw {

class BroadcastRandom {
 public:
  virtual ~BroadcastRandom() = default;
  // A number from 1 to `count`, each equally likely.
  virtual int Draw(int count) = 0;
};

class ClockSeededRandom : public BroadcastRandom {
 public:
  ClockSeededRandom()
      : engine_(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())) {}
  int Draw(int count) override { return std::uniform_int_distribution<int>(1, count < 1 ? 1 : count)(engine_); }

 private:
  std::minstd_rand engine_;
};

}  // namespace qw
