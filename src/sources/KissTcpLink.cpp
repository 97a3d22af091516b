#include "sources/KissTcpLink.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace qw {
namespace {

// Keep-alive: first probe after a minute of silence, then every 10 s, three tries.
constexpr int kKeepIdleS = 60;
constexpr int kKeepIntervalS = 10;
constexpr int kKeepCount = 3;

bool ParsePort(std::string_view text, std::uint16_t& port) {
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

void KeepAlive(int fd) {
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleS, sizeof kKeepIdleS);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalS, sizeof kKeepIntervalS);
  setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepCount, sizeof kKeepCount);
}

}  // namespace

bool ParseKissTcpAddress(std::string_view text, KissTcpAddress& address, std::string& error) {
  address = KissTcpAddress{};
  std::string_view host, port;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      error = "expected [IPV6]:PORT, got '" + std::string(text) + "'";
      return false;
    }
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
      error = "expected HOST:PORT, got '" + std::string(text) + "'";
      return false;
    }
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    if (host.find(':') != std::string_view::npos) {
      error = "write an IPv6 address in brackets: [" + std::string(host) + "]:" + std::string(port);
      return false;
    }
  }
  if (host.empty()) {
    error = "no host in '" + std::string(text) + "'";
    return false;
  }
  if (!ParsePort(port, address.port)) {
    error = "bad port '" + std::string(port) + "' (1 to 65535)";
    return false;
  }
  address.host = std::string(host);
  return true;
}

KissTcpLink::KissTcpLink(KissTcpAddress address, Syscalls& calls)
    : DescriptorLink(calls, "not connected"), address_(std::move(address)) {}

std::string KissTcpLink::Name() const {
  const bool v6 = address_.host.find(':') != std::string::npos;
  return (v6 ? "[" + address_.host + "]" : address_.host) + ":" + std::to_string(address_.port);
}

bool KissTcpLink::Resolve(std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(address_.port);
  const int code = getaddrinfo(address_.host.c_str(), service.c_str(), &hints, &found);
  if (code != 0) {
    error = gai_strerror(code);
    return false;
  }
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Endpoint endpoint;
    std::memcpy(&endpoint.address, entry->ai_addr, entry->ai_addrlen);
    endpoint.length = entry->ai_addrlen;
    endpoint.family = entry->ai_family;
    endpoints_.push_back(endpoint);
  }
  freeaddrinfo(found);
  if (endpoints_.empty()) {
    error = "no address for " + address_.host;
    return false;
  }
  return true;
}

int KissTcpLink::Connect(const Endpoint& endpoint, const KissWakeup& wakeup, std::string& error) {
  Syscalls& calls = Calls();
  const int fd = calls.NetworkSocket(endpoint.family, SOCK_STREAM | SOCK_NONBLOCK);
  if (fd < 0) {
    error = KissErrnoText(-fd);
    return -1;
  }
  const int connected = calls.ConnectTo(fd, reinterpret_cast<const sockaddr*>(&endpoint.address), endpoint.length);
  if (connected == 0) return fd;
  if (connected != -EINPROGRESS) {
    error = KissErrnoText(-connected);
    calls.Close(fd);
    return -1;
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      error = "no answer";
      break;
    }
    pollfd watch[2] = {{fd, POLLOUT, 0}, {wakeup.Fd(), POLLIN, 0}};
    const auto wait = wakeup.Fd() >= 0 ? left : std::min<decltype(left)>(left, kWakeupFallbackMs);
    const int ready = calls.Poll(watch, 2, static_cast<int>(wait));
    if (ready < 0 && ready != -EINTR) {
      error = KissErrnoText(-ready);
      break;
    }
    if ((ready > 0 && (watch[1].revents & POLLIN)) || wakeup.Signalled()) {
      error = "stopped";
      break;
    }
    if (ready > 0 && watch[0].revents) {
      int status = 0;
      socklen_t length = sizeof status;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &status, &length) != 0) status = errno;
      if (status == 0) return fd;
      error = KissErrnoText(status);
      break;
    }
  }
  calls.Close(fd);
  return -1;
}

bool KissTcpLink::Open(const KissWakeup& wakeup, std::string& error) {
  Close();
  if (endpoints_.empty() && !Resolve(error)) return false;
  for (const Endpoint& endpoint : endpoints_) {
    const int fd = Connect(endpoint, wakeup, error);
    if (fd >= 0) {
      KeepAlive(fd);
      Adopt(fd);
      return true;
    }
    if (wakeup.Signalled()) return false;
  }
  return false;
}

}  // namespace qw
