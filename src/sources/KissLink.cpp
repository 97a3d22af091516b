#include "sources/KissLink.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace qw {
namespace {

// Without an eventfd a wait still looks at the flag this often.
constexpr int kFallbackLookMs = 200;

}  // namespace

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
    const int wait = static_cast<int>(fd_ < 0 ? std::min<decltype(left)>(left, kFallbackLookMs) : left);
    if (poll(&watch, 1, wait) > 0 && (watch.revents & POLLIN)) return false;
  }
}

std::string KissErrnoText(int error) {
  char buffer[128];
  // The GNU strerror_r returns the text, which may or may not be in the buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text ? std::string(text) : std::string("error ") + std::to_string(error);
}

KissLink::ReadResult KissReadDescriptor(int fd, std::span<std::uint8_t> into, const KissWakeup& wakeup,
                                        std::size_t& got, std::string& error) {
  got = 0;
  pollfd watch[2] = {{fd, POLLIN, 0}, {wakeup.Fd(), POLLIN, 0}};
  const int ready = poll(watch, 2, wakeup.Fd() < 0 ? kFallbackLookMs : -1);
  if (ready < 0) {
    if (errno == EINTR) return KissLink::ReadResult::Woken;
    error = KissErrnoText(errno);
    return KissLink::ReadResult::Lost;
  }
  if (watch[1].revents & POLLIN) return KissLink::ReadResult::Woken;
  if (ready == 0) return KissLink::ReadResult::Woken;
  // Read even on a hang-up: bytes that arrived before it are still delivered.
  const ssize_t n = read(fd, into.data(), into.size());
  if (n > 0) {
    got = static_cast<std::size_t>(n);
    return KissLink::ReadResult::Bytes;
  }
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return KissLink::ReadResult::Woken;
  error = n == 0 ? "closed by the TNC" : KissErrnoText(errno);
  return KissLink::ReadResult::Lost;
}

bool KissWriteDescriptor(int fd, std::span<const std::uint8_t> bytes, const KissWakeup& wakeup, std::string& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (wakeup.Signalled()) {
      error = "stopped";
      return false;
    }
    // A socket whose peer has gone must not raise SIGPIPE; a serial line is no socket.
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      error = KissErrnoText(errno);
      return false;
    }
    // Full: wait until the peer takes more, or a stop.
    pollfd watch[2] = {{fd, POLLOUT, 0}, {wakeup.Fd(), POLLIN, 0}};
    if (poll(watch, 2, wakeup.Fd() < 0 ? kFallbackLookMs : -1) < 0 && errno != EINTR) {
      error = KissErrnoText(errno);
      return false;
    }
    if (watch[0].revents & (POLLERR | POLLHUP)) {
      error = "closed by the peer";
      return false;
    }
  }
  return true;
}

}  // namespace qw
