#include "mqtt/MqttLogin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace qw {
namespace {

// No user name and password take more room.
constexpr std::size_t kMaxLoginFile = 4096;

void DropLineEnd(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

}  // namespace

bool LoadMqttLogin(const std::string& file, MqttLogin& login, std::string& error) {
  login = MqttLogin();
  if (file.empty()) {
    if (const char* user = std::getenv("QUELWICK_MQTT_USER")) login.user = user;
    if (const char* password = std::getenv("QUELWICK_MQTT_PASSWORD")) login.password = password;
    if (login.user.empty() && !login.password.empty()) {
      error = "QUELWICK_MQTT_PASSWORD is set without QUELWICK_MQTT_USER";
      return false;
    }
    return true;
  }
  // Opened without waiting (a FIFO in its place would block), then looked at: an
  // ordinary file, the user's own, closed to others, and no larger than a login is.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    error = "cannot read the MQTT login file " + file + (fd >= 0 ? " (not an ordinary file)" : "");
    return false;
  }
  if (info.st_uid != ::getuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    ::close(fd);
    error = "the MQTT login file " + file + " must be yours and not open to others (chmod 600)";
    return false;
  }
  std::string text(kMaxLoginFile + 1, '\0');
  std::size_t got = 0;
  bool failed = false;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = n < 0;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (failed) {
    error = "cannot read the MQTT login file " + file;
    return false;
  }
  if (got > kMaxLoginFile) {
    error = "the MQTT login file " + file + " is larger than a login (" + std::to_string(kMaxLoginFile) + " bytes)";
    return false;
  }
  text.resize(got);
  const std::size_t end = text.find('\n');
  login.user = text.substr(0, end);
  if (end != std::string::npos) login.password = text.substr(end + 1, text.find('\n', end + 1) - end - 1);
  DropLineEnd(login.user);
  DropLineEnd(login.password);
  if (login.user.empty()) {
    error = "the MQTT login file " + file + " has no user name on its first line";
    return false;
  }
  return true;
}

}  // namespace qw
