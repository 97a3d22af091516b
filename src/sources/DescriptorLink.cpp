#include "sources/DescriptorLink.h"

#include <poll.h>

#include <cerrno>

namespace qw {

DescriptorLink::~DescriptorLink() { DescriptorLink::Close(); }

KissLink::ReadResult DescriptorLink::Read(std::span<std::uint8_t> into, const KissWakeup& wakeup, std::size_t& got,
                                          std::string& error) {
  got = 0;
  if (fd_ < 0) {
    error = notOpen_;
    return ReadResult::Lost;
  }
  pollfd watch[2] = {{fd_, POLLIN, 0}, {wakeup.Fd(), POLLIN, 0}};
  const int ready = calls_.Poll(watch, 2, wakeup.Fd() < 0 ? kWakeupFallbackMs : -1);
  if (ready < 0) {
    if (ready == -EINTR) return ReadResult::Woken;
    error = KissErrnoText(-ready);
    return ReadResult::Lost;
  }
  if (watch[1].revents & POLLIN) return ReadResult::Woken;
  if (ready == 0) return ReadResult::Woken;
  // Read even on a hang-up: bytes that arrived before it are still delivered.
  const ssize_t n = calls_.Read(fd_, into.data(), into.size());
  if (n > 0) {
    got = static_cast<std::size_t>(n);
    return ReadResult::Bytes;
  }
  if (n == -EAGAIN) return ReadResult::Woken;
  error = n == 0 ? "closed by the TNC" : KissErrnoText(static_cast<int>(-n));
  return ReadResult::Lost;
}

bool DescriptorLink::Write(std::span<const std::uint8_t> bytes, const KissWakeup& wakeup, std::string& error) {
  if (fd_ < 0) {
    error = notOpen_;
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (wakeup.Signalled()) {
      error = "stopped";
      return false;
    }
    // A socket whose peer has gone must not raise SIGPIPE (Send sees to that); a serial
    // line is no socket.
    ssize_t n = calls_.Send(fd_, bytes.data() + done, bytes.size() - done, 0);
    if (n == -ENOTSOCK) n = calls_.Write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && n != -EAGAIN) {
      error = KissErrnoText(static_cast<int>(-n));
      return false;
    }
    // Full: wait until the peer takes more, or a stop.
    pollfd watch[2] = {{fd_, POLLOUT, 0}, {wakeup.Fd(), POLLIN, 0}};
    const int ready = calls_.Poll(watch, 2, wakeup.Fd() < 0 ? kWakeupFallbackMs : -1);
    if (ready < 0 && ready != -EINTR) {
      error = KissErrnoText(-ready);
      return false;
    }
    if (watch[0].revents & (POLLERR | POLLHUP)) {
      error = "closed by the peer";
      return false;
    }
  }
  return true;
}

void DescriptorLink::Close() {
  if (fd_ >= 0) calls_.Close(fd_);
  fd_ = -1;
}

}  // namespace qw
