#include "sources/KissLink.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace qw {
KissWakeup::KissWakeup() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

KissWakeup::~KissWakeup() {
  if (fd_ >= 0) close(fd_);
}

void KissWakeup::Signal() {
  signalled_ = true;
  if (fd_ < 0) return;
  const std::uint64_t one = 1;
  // The counter only grows; a full counter is still readable, which is all that counts.
  [[maybe_unused]] ssize_t written = write(fd_, &one, sizeof one);
}

bool KissWakeup::Signalled() const { return signalled_.load(); }

bool KissWakeup::Sleep(int ms) const {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (signalled_) return false;
    if (left <= 0) return true;
    pollfd watch{fd_, POLLIN, 0};
    const int wait = static_cast<int>(fd_ < 0 ? std::min<decltype(left)>(left, kWakeupFallbackMs) : left);
    if (poll(&watch, 1, wait) > 0 && (watch.revents & POLLIN)) return false;
  }
}

std::string KissErrnoText(int error) {
  char buffer[128];
  // The GNU strerror_r returns the text, which may or may not be in the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text ? std::string(text) : std::string("error ") + std::to_string(error);
}

}  // namespace qw
