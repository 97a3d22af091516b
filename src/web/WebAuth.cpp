#include "web/WebAuth.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <fstream>

namespace qw {
namespace {

std::string Digest(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), out.data(), &length, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<const char*>(out.data()), length);
}

std::string NewToken() {
  std::array<unsigned char, 32> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

// The value of cookie `name` in a Cookie header ("a=1; qw_session=...").
std::string_view CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const std::size_t semicolon = header.find(';');
    std::string_view pair = header.substr(0, semicolon);
    header = semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    if (pair.size() > name.size() && pair.substr(0, name.size()) == name && pair[name.size()] == '=')
      return pair.substr(name.size() + 1);
  }
  return {};
}

}  // namespace

void WebAuth::SetPassword(std::string password) {
  std::lock_guard<std::mutex> hold(mutex_);
  std::string digest = password.empty() ? std::string() : Digest(password);
  if (digest != digest_) sessions_.clear();
  digest_ = std::move(digest);
}

bool WebAuth::Required() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return !digest_.empty();
}

WebAuth::Login WebAuth::TryLogin(std::string_view peer, std::string_view password, Clock::time_point now,
                                 std::string& token) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto failed = failures_.find(peer);
  if (failed != failures_.end() && now - failed->second.since >= std::chrono::minutes(1)) {
    failures_.erase(failed);
    failed = failures_.end();
  }
  if (failed != failures_.end() && failed->second.count >= kFailuresPerMinute) return Login::TooMany;
  const std::string given = Digest(password);
  if (digest_.empty() || CRYPTO_memcmp(given.data(), digest_.data(), given.size()) != 0) {
    if (failed == failures_.end()) {
      if (failures_.size() >= kMaxPeers) failures_.clear();
      failed = failures_.emplace(std::string(peer), Failures{now, 0}).first;
    }
    ++failed->second.count;
    return Login::Wrong;
  }
  token = NewToken();
  if (token.empty()) return Login::Wrong;
  // The oldest sessions go first when there are too many.
  for (auto it = sessions_.begin(); it != sessions_.end();) it = it->second <= now ? sessions_.erase(it) : ++it;
  while (sessions_.size() >= kMaxSessions) {
    auto oldest = sessions_.begin();
    for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
      if (it->second < oldest->second) oldest = it;
    sessions_.erase(oldest);
  }
  sessions_[token] = now + kSessionLife;
  return Login::Ok;
}

bool WebAuth::Allows(std::string_view cookieHeader, Clock::time_point now) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (digest_.empty()) return true;
  const std::string_view token = CookieValue(cookieHeader, kCookieName);
  if (token.empty()) return false;
  const auto session = sessions_.find(token);
  if (session == sessions_.end()) return false;
  if (session->second <= now) {
    sessions_.erase(session);
    return false;
  }
  return true;
}

std::string WebAuth::SessionCookie(std::string_view token, bool secure) {
  std::string cookie = std::string(kCookieName) + "=" + std::string(token) + "; Path=/; HttpOnly; SameSite=Strict";
  cookie += "; Max-Age=" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kSessionLife).count());
  if (secure) cookie += "; Secure";
  return cookie;
}

bool LoadWebPassword(const std::string& file, std::string& password, std::string& error) {
  password.clear();
  if (file.empty()) {
    if (const char* fromEnvironment = std::getenv("QUELWICK_HTTP_PASSWORD")) password = fromEnvironment;
    return true;
  }
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    error = "cannot read the web password file " + file;
    return false;
  }
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    error = "the web password file " + file + " may be read by others: chmod 600 it";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line.size() > 1024) {
    error = "cannot read the web password file " + file;
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) {
    error = "the web password file " + file + " holds no password";
    return false;
  }
  password = line;
  return true;
}

}  // namespace qw
