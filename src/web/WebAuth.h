#pragma once
// WebAuth: who may see the web view. Without a password (the server listens on the
// loopback address only) everyone who reaches it may; with one, a browser logs in once
// and then carries a session cookie (HttpOnly, SameSite=Strict, Secure with TLS). The
// password is compared in constant time (as digests, so that not even its length shows),
// failed logins are limited per peer address, and sessions end after a day. The password
// never comes from the command line: a file that only its owner may read, or the
// environment (LoadWebPassword). Thread-safe.

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace qw {

class WebAuth {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::string_view kCookieName = "qw_session";
  static constexpr int kFailuresPerMinute = 5;
  static constexpr std::size_t kMaxSessions = 1000;
  static constexpr std::size_t kMaxPeers = 10000;
  static constexpr std::chrono::hours kSessionLife{24};

  WebAuth() = default;
  // Sets (or, on a reload, replaces) the password; empty: none needed. Sessions begun
  // under another password end.
  void SetPassword(std::string password);
  bool Required() const;

  enum class Login { Ok, Wrong, TooMany };
  // A login attempt from `peer`; kOk with a new session's token in `token`.
  Login TryLogin(std::string_view peer, std::string_view password, Clock::time_point now, std::string& token);
  // Whether a request's Cookie header carries a live session (always true without a password).
  bool Allows(std::string_view cookieHeader, Clock::time_point now);

  // The Set-Cookie value for a new session.
  static std::string SessionCookie(std::string_view token, bool secure);

 private:
  mutable std::mutex mutex_;
  std::string digest_;                                              // SHA-256 of the password; empty: none
  std::map<std::string, Clock::time_point, std::less<>> sessions_;  // token -> its end
  struct Failures {
    Clock::time_point since;
    int count = 0;
  };
  std::map<std::string, Failures, std::less<>> failures_;
};

// The web view's password: from `file` when given (refused unless it is a regular file
// that neither group nor others may read or write), else from the environment variable
// QUELWICK_HTTP_PASSWORD; empty when neither gives one. False with the reason in `error`.
bool LoadWebPassword(const std::string& file, std::string& password, std::string& error);

}  // namespace qw
