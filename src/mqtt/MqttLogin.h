#pragma once
// The user name and password an MQTT client logs in with. They never come from the
// command line (other users see it in the process list): either from the environment
// (QUELWICK_MQTT_USER and QUELWICK_MQTT_PASSWORD) or from a file named by an option,
// its first line the user name and its second the password. The file must be the
// user's own and not readable by group or others, as ssh asks of its keys.

#include <string>

namespace qw {

struct MqttLogin {
  std::string user;  // empty: no login
  std::string password;
};

// From `file` when it is not empty, else from the environment. False with a message
// for the user in `error` (a file that cannot be read, is open to others, or has no
// user name).
bool LoadMqttLogin(const std::string& file, MqttLogin& login, std::string& error);

}  // namespace qw
