#pragma once
// System calls that count the receive calls which delivered bytes: a test can wait until
// the code under test has taken in what was served.

#include <atomic>
#include <cstddef>

#include "platform/Syscalls.h"

namespace qw {

class CountingCalls : public Syscalls {
 public:
  std::atomic<int> receives{0};
  ssize_t Receive(int fd, void* buffer, std::size_t count, int flags) override {
    ssize_t n = Syscalls::Receive(fd, buffer, count, flags);
    if (n > 0) ++receives;
    return n;
  }
};

}  // namespace qw
