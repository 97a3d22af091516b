#pragma once
// Spaces frames out to a rate in frames per second (0: as fast as they come).

#include <atomic>
#include <chrono>
#include <thread>

namespace qw {

class Pacer {
 public:
  explicit Pacer(double framesPerSecond) : rate_(framesPerSecond) {}

  // Waits until the next frame is due; returns false when `stop` was set meanwhile.
  bool WaitNext(const std::atomic<bool>& stop) {
    if (rate_ <= 0) return !stop;
    using namespace std::chrono;
    auto now = steady_clock::now();
    if (next_ < now - seconds(1)) next_ = now;  // do not burst after a stall
    while (now < next_) {
      if (stop) return false;
      auto step = std::min<steady_clock::duration>(next_ - now, milliseconds(50));
      std::this_thread::sleep_for(step);
      now = steady_clock::now();
    }
    next_ += duration_cast<steady_clock::duration>(duration<double>(1.0 / rate_));
    return !stop;
  }

 private:
  double rate_;
  std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

}  // namespace qw
