#include "mqtt/MqttLogin.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace qw {
namespace {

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
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "cannot read the MQTT login file " + file;
    return false;
  }
  if (info.st_uid != ::getuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    error = "the MQTT login file " + file + " must be yours and not open to others (chmod 600)";
    return false;
  }
  std::ifstream in(file);
  if (!in || !std::getline(in, login.user)) {
    error = "cannot read the MQTT login file " + file;
    return false;
  }
  std::getline(in, login.password);
  DropLineEnd(login.user);
  DropLineEnd(login.password);
  if (login.user.empty()) {
    error = "the MQTT login file " + file + " has no user name on its first line";
    return false;
  }
  return true;
}

}  // namespace qw
