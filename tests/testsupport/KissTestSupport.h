#pragma once
// Helpers of the radio source tests: KISS frames of raw AX.25 frames (RawAx25Frame.h), a KISS
// TNC played by the test on a loopback TCP port, and a thread that runs a source and
// keeps what it delivers, so that a test can wait for frames and notices.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ax25/Ax25Frame.h"
#include "ax25/KissFraming.h"
#include "sources/FrameSource.h"
#include "testsupport/Process.h"
#include "testsupport/RawAx25Frame.h"

namespace qw::test {

inline ByteView View(const Bytes& bytes) { return ByteView(bytes.data(), bytes.size()); }

inline Bytes Kiss(const Bytes& raw, std::uint8_t port = 0, std::uint8_t command = kKissDataFrame) {
  std::array<std::uint8_t, 2048> buffer{};
  const std::size_t length = EncodeKissFrame(port, command, View(raw), buffer);
  return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
}

// A KISS TNC (or an AGWPE server) on 127.0.0.1: listens, takes one client, sends it
// bytes and reads what it sends.
class KissTestServer {
 public:
  // Port 0 takes a free one.
  explicit KissTestServer(std::uint16_t port = 0) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 4) != 0) {
      close(listener_);
      listener_ = -1;
      return;
    }
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~KissTestServer() {
    DropClient();
    StopListening();
  }
  KissTestServer(const KissTestServer&) = delete;
  KissTestServer& operator=(const KissTestServer&) = delete;

  bool Listening() const { return listener_ >= 0; }
  std::uint16_t Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  // Waits for the client (a generous deadline).
  bool Accept(int timeoutMs = 30000) {
    pollfd watch{listener_, POLLIN, 0};
    if (poll(&watch, 1, timeoutMs) <= 0) return false;
    client_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client_ >= 0) {
      const int on = 1;
      setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    return client_ >= 0;
  }
  bool Send(const Bytes& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = send(client_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Reads exactly `count` bytes the client sent (a generous deadline); false when they
  // do not come.
  bool Receive(std::size_t count, Bytes& into, int timeoutMs = 30000) {
    into.clear();
    while (into.size() < count) {
      pollfd watch{client_, POLLIN, 0};
      if (poll(&watch, 1, timeoutMs) <= 0) return false;
      std::uint8_t buffer[256];
      const ssize_t n = recv(client_, buffer, std::min(sizeof buffer, count - into.size()), 0);
      if (n <= 0) return false;
      into.insert(into.end(), buffer, buffer + n);
    }
    return true;
  }
  void DropClient() {
    if (client_ >= 0) close(client_);
    client_ = -1;
  }
  void StopListening() {
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
  }

 private:
  int listener_ = -1;
  int client_ = -1;
  std::uint16_t port_ = 0;
};

// Runs Next() of a source on its own thread and keeps the headers of the frames and
// the notices, in order, until the source ends.
class SourceRunner : private SourceNotices {
 public:
  explicit SourceRunner(FrameSource& source) : source_(source) {
    source_.SetNotices(this);
    thread_ = std::thread([this] {
      FrameRecord frame;
      while (source_.Next(frame) == FrameSource::Result::Frame) {
        std::lock_guard<std::mutex> hold(mutex_);
        headers_.emplace_back(frame.Header().View());
        infos_.emplace_back(frame.Info().Chars());
      }
      ended_ = true;
    });
  }
  ~SourceRunner() {
    source_.Stop();
    thread_.join();
  }

  std::vector<std::string> Headers() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return headers_;
  }
  std::vector<std::string> Infos() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return infos_;
  }
  std::vector<std::string> Notices() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return notices_;
  }
  // The malformed frames the source reported, as "reason/length".
  std::vector<std::string> Malformed() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return malformed_;
  }
  bool Ended() const { return ended_; }
  bool WaitForFrames(std::size_t count) {
    return WaitFor([&] { return Headers().size() >= count; });
  }
  // Waits for a notice that holds `text`, after the first `after` notices.
  bool WaitForNotice(std::string_view text, std::size_t after = 0) {
    return WaitFor([&] {
      const auto notices = Notices();
      for (std::size_t i = after; i < notices.size(); ++i)
        if (notices[i].find(text) != std::string::npos) return true;
      return false;
    });
  }

 private:
  void OnSourceNotice(std::string_view line) override {
    std::lock_guard<std::mutex> hold(mutex_);
    notices_.emplace_back(line);
  }
  void OnMalformedFrame(std::string_view reason, ByteView bytes) override {
    std::lock_guard<std::mutex> hold(mutex_);
    malformed_.push_back(std::string(reason) + "/" + std::to_string(bytes.size()));
  }

  FrameSource& source_;
  mutable std::mutex mutex_;
  std::vector<std::string> headers_, infos_, notices_, malformed_;
  std::atomic<bool> ended_{false};
  std::thread thread_;
};

// The header without its trailer time (" - HH:MM:SS").
inline std::string WithoutTime(const std::string& header) {
  const std::size_t dash = header.rfind(" - ");
  return dash == std::string::npos ? header : header.substr(0, dash);
}

}  // namespace qw::test
