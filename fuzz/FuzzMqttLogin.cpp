// The MQTT login file (`--mqtt-login FILE`) with any bytes, the user's own and closed to
// others as it must be: read or refused with a reason; a login read has a user name,
// and neither it nor the password holds a line feed. The file lies in a private scratch
// directory.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "mqtt/MqttLogin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qw::fuzz::ScratchDir& dir = qw::fuzz::ScratchDir::Get();
  const std::string path = dir / "login";
  qw::fuzz::WriteFile(path, qw::ByteView(data, size));
  ::chmod(path.c_str(), 0600);
  qw::MqttLogin login;
  std::string error;
  if (qw::LoadMqttLogin(path, login, error)) {
    if (login.user.empty()) __builtin_trap();
    for (const std::string* text : {&login.user, &login.password})
      if (text->find('\n') != std::string::npos) __builtin_trap();
    if (login.user.size() + login.password.size() > size) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  dir.Clear();
  return 0;
}
