#pragma once
// Waits until a condition holds, for tests whose code under test works on a thread of its
// own. The deadline is generous: it only keeps a broken test from hanging.

#include <chrono>
#include <thread>

namespace qw {

// True once `done()` holds; false when it still does not after ten seconds.
template <typename Done>
bool Eventually(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace qw
