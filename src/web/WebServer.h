#pragma once
// WebServer: the web view's HTTP and WebSocket server, in the monitor's process, on
// threads of its own (Boost.Beast on Boost.Asio). It serves what WebContent gives for
// each GET, the live stream (/live, a WebSocket) from the LiveRing, and the login when
// WebAuth wants a password; optionally over TLS (OpenSSL, with a certificate and key
// file). Every answer carries a Content-Security-Policy of default-src 'self' (and the
// map tiles' host for images where one is configured).
//
// Bad input costs a bounded amount: request headers over 8 kB are answered 431, bodies
// over 16 kB 413, a malformed request 400; a client that sends nothing for 30 s is
// closed; WebSocket messages from a page are at most 4 kB; past `maxConnections` a new
// connection is closed at once. A slow browser never holds up anything but itself: its
// socket reads the ring from its own position and learns what it missed.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "web/LiveRing.h"
#include "web/WebAuth.h"
#include "web/WebTarget.h"

namespace qw {

struct WebReply {
  unsigned status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // further header fields
};

// What the server serves: the pages, their assets and the data the pages ask for. Called
// on the server's threads, for any request that passed the login.
class WebContent {
 public:
  virtual ~WebContent() = default;
  virtual WebReply Serve(const WebTarget& target) = 0;
  // The first message of a live socket that asks from `since` on (0: from now): what the
  // ring no longer holds, from the store if there is one. Empty: nothing to add.
  virtual std::vector<std::string> Backlog(std::uint64_t since, std::uint64_t oldestInRing) {
    (void)since;
    (void)oldestInRing;
    return {};
  }
};

struct WebServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = 8080;   // 0: any free port (tests)
  std::string tlsCertificate;  // PEM files; both or neither
  std::string tlsKey;
  std::string tileHost;  // "https://tile.example.org" when map tiles come from there
  std::size_t maxConnections = 2000;
  int threads = 2;
};

class WebServer {
 public:
  WebServer(WebContent& content, LiveRing& ring, WebAuth& auth);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Listens and starts the threads; false with the reason in `error`.
  bool Start(const WebServerOptions& options, std::string& error);
  // Closes every connection and joins the threads.
  void Stop();
  std::uint16_t Port() const;
  // "http://127.0.0.1:8080/" (https with TLS).
  std::string Url() const;
  // Connections open now (HTTP and WebSocket).
  std::size_t Connections() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The Content-Security-Policy of every answer.
std::string ContentSecurityPolicy(const std::string& tileHost);

}  // namespace qw
