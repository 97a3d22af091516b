#include "mqtt/MqttLogin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "testsupport/TempDir.h"

namespace qw {
namespace {

std::string WriteFile(const test::TempDir& dir, const std::string& text, mode_t mode) {
  const std::string path = dir / "login";
  std::ofstream(path) << text;
  ::chmod(path.c_str(), mode);
  return path;
}

TEST(MqttLogin, FromTheEnvironment) {
  ::setenv("QUELWICK_MQTT_USER", "dl1xyz", 1);
  ::setenv("QUELWICK_MQTT_PASSWORD", "secret", 1);
  MqttLogin login;
  std::string error;
  EXPECT_TRUE(LoadMqttLogin("", login, error)) << error;
  EXPECT_EQ(login.user, "dl1xyz");
  EXPECT_EQ(login.password, "secret");
  ::unsetenv("QUELWICK_MQTT_USER");
  EXPECT_FALSE(LoadMqttLogin("", login, error));  // a password without a user
  ::unsetenv("QUELWICK_MQTT_PASSWORD");
  EXPECT_TRUE(LoadMqttLogin("", login, error));
  EXPECT_TRUE(login.user.empty());
}

TEST(MqttLogin, FromAFileOnlyWhenItIsPrivate) {
  test::TempDir dir;
  MqttLogin login;
  std::string error;
  EXPECT_TRUE(LoadMqttLogin(WriteFile(dir, "dl1xyz\r\nsecret\n", 0600), login, error)) << error;
  EXPECT_EQ(login.user, "dl1xyz");
  EXPECT_EQ(login.password, "secret");
  EXPECT_FALSE(LoadMqttLogin(WriteFile(dir, "dl1xyz\nsecret\n", 0644), login, error));
  EXPECT_NE(error.find("chmod 600"), std::string::npos) << error;
  EXPECT_FALSE(LoadMqttLogin(WriteFile(dir, "\nsecret\n", 0600), login, error));
  EXPECT_FALSE(LoadMqttLogin(dir / "missing", login, error));
}

TEST(MqttLogin, AFileThatIsNoOrdinaryFileOrTooLargeIsRefusedWithoutWaiting) {
  test::TempDir dir;
  MqttLogin login;
  std::string error;
  // A FIFO without a writer: opened for reading it would wait for ever.
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(LoadMqttLogin(fifo, login, error));
  EXPECT_NE(error.find("not an ordinary file"), std::string::npos) << error;
  // A link to an endless device.
  const std::string zero = dir / "zero";
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  EXPECT_FALSE(LoadMqttLogin(zero, login, error));
  EXPECT_NE(error.find("not an ordinary file"), std::string::npos) << error;
  EXPECT_FALSE(LoadMqttLogin(WriteFile(dir, "dl1xyz\n" + std::string(5000, 'x') + "\n", 0600), login, error));
  EXPECT_NE(error.find("larger than a login"), std::string::npos) << error;
  // A last line without its line end is read whole.
  EXPECT_TRUE(LoadMqttLogin(WriteFile(dir, "dl1xyz\nsecret", 0600), login, error)) << error;
  EXPECT_EQ(login.password, "secret");
}

}  // namespace
}  // namespace qw
