#include "monitor/ServiceConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/TempDir.h"

namespace qw {
namespace {

TEST(ServiceConfigTest, EveryKeyBecomesItsOptionWithTheLineItCameFrom) {
  const std::string text =
      "# the station's monitor\n"
      "working_directory = \"/var/lib/quelwick\"\n"
      "\n"
      "[sources]\n"
      "source = [\"kiss-tcp:127.0.0.1:8001=2m\",\n"
      "          \"agw:127.0.0.1:8000=70cm\"]\n"
      "rate = 0\n"
      "loop = false\n"
      "[output]\n"
      "name = \"site1\"\n"
      "json = \"frames.jsonl\"\n"
      "mqtt = \"mqtt://127.0.0.1/q/site1\"\n"
      "mqtt_login = \"/etc/quelwick/mqtt-login\"\n";
  ServiceConfig config;
  std::string error;
  ASSERT_TRUE(ParseServiceConfig(text, "q.conf", config, error)) << error;
  EXPECT_EQ(config.workingDirectory, "/var/lib/quelwick");
  EXPECT_EQ(
      config.arguments,
      (std::vector<std::string>{"--source", "kiss-tcp:127.0.0.1:8001=2m", "--source", "agw:127.0.0.1:8000=70cm",
                                "--rate", "0", "--once", "--name", "site1", "--json-out", "frames.jsonl", "--mqtt-out",
                                "mqtt://127.0.0.1/q/site1", "--mqtt-login", "/etc/quelwick/mqtt-login"}));
  EXPECT_EQ(config.lines, (std::vector<int>{5, 5, 6, 6, 7, 7, 8, 10, 10, 11, 11, 12, 12, 13, 13}));
}

TEST(ServiceConfigTest, AnEmptyFileAsksForNothing) {
  ServiceConfig config;
  std::string error;
  ASSERT_TRUE(ParseServiceConfig("", "q.conf", config, error)) << error;
  EXPECT_TRUE(config.arguments.empty());
  EXPECT_EQ(config.workingDirectory, "");
}

TEST(ServiceConfigTest, NumbersAndSwitchesAreWrittenAsTheCommandLineWritesThem) {
  ServiceConfig config;
  std::string error;
  ASSERT_TRUE(ParseServiceConfig("[sources]\nrate = 2.5\nloop = true\nsource = \"demo\"\n", "q.conf", config, error));
  EXPECT_EQ(config.arguments, (std::vector<std::string>{"--rate", "2.5", "--loop", "--source", "demo"}));
}

TEST(ServiceConfigTest, AnythingNotUnderstoodStopsWithTheLineAndTheReason) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"[output]\njson = \"a\"\njsno = \"b\"\n", "q.conf:3: unknown key output.jsno"},
      {"verbose = true\n", "q.conf:1: unknown key verbose"},
      {"\n[web]\nhttp = \"x\"\n", "q.conf:2: unknown section [web]"},
      {"[sources]\nrate = \"fast\"\n", "q.conf:2: sources.rate must be a number of 0 or more"},
      {"[sources]\nrate = -1\n", "q.conf:2: sources.rate must be a number of 0 or more"},
      {"[sources]\nloop = \"yes\"\n", "q.conf:2: sources.loop must be true or false"},
      {"[sources]\nsource = []\n", "q.conf:2: sources.source must be a string or a non-empty array of strings"},
      {"[sources]\nsource = [\"demo\", 3]\n", "q.conf:2: sources.source must be a non-empty string"},
      {"[output]\njson = \"\"\n", "q.conf:2: output.json must be a non-empty string"},
      {"working_directory = 7\n", "q.conf:1: working_directory must be a non-empty string"},
      {"[output]\nname = \"a\"\nname = \"b\"\n", "q.conf:3: "},  // toml++ says why (a redefined key)
      {"[output\n", "q.conf:1: "},
  };
  for (const Case& c : cases) {
    ServiceConfig config;
    std::string error;
    EXPECT_FALSE(ParseServiceConfig(c.text, "q.conf", config, error)) << c.text;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text << " gave " << error;
  }
}

TEST(ServiceConfigTest, AFileThatIsMissingOrNoFileIsRefused) {
  test::TempDir dir;
  ServiceConfig config;
  std::string error;
  EXPECT_FALSE(LoadServiceConfig(dir / "none.conf", config, error));
  EXPECT_EQ(error, "cannot read the configuration " + (dir / "none.conf"));
  EXPECT_FALSE(LoadServiceConfig(dir.Path(), config, error));
  EXPECT_NE(error.find("is not a file"), std::string::npos) << error;
  ASSERT_TRUE(test::WriteFileBytes(dir / "q.conf", "[output]\nname = \"site1\"\n"));
  ASSERT_TRUE(LoadServiceConfig(dir / "q.conf", config, error)) << error;
  EXPECT_EQ(config.arguments, (std::vector<std::string>{"--name", "site1"}));
}

TEST(ServiceConfigTest, TheOptionsAreTakenAsTheCommandLineTakesThemAndRefusedWithTheirLine) {
  ServiceConfig config;
  std::string error;
  ASSERT_TRUE(ParseServiceConfig("[sources]\nsource = \"demo\"\nrate = 2\nloop = false\n[output]\nname = \"s1\"\n",
                                 "q.conf", config, error));
  SourceArguments arguments;
  ASSERT_TRUE(TakeConfigArguments(config, "q.conf", arguments, error)) << error;
  EXPECT_EQ(arguments.source, "demo");
  EXPECT_EQ(arguments.options.framesPerSecond, 2);
  EXPECT_TRUE(arguments.rateGiven);
  EXPECT_FALSE(arguments.options.loop);
  EXPECT_TRUE(arguments.loopGiven);
  EXPECT_EQ(arguments.name, "s1");
  // The option parser's own message, with the line of the key.
  ASSERT_TRUE(ParseServiceConfig("\n[output]\nname = \"s1\"\n", "q.conf", config, error));
  config.arguments = {"--name", ""};
  EXPECT_FALSE(TakeConfigArguments(config, "q.conf", arguments, error));
  EXPECT_EQ(error, "q.conf:3: --name needs a name");
}

// Every key is documented in quelwick.conf(5), under its section.
TEST(ServiceConfigTest, TheManualPageDescribesEveryKey) {
  const std::string page = test::ReadFileBytes(std::string(QW_SOURCE_DIR) + "/man/quelwick.conf.5");
  ASSERT_FALSE(page.empty());
  for (const ConfigKey& key : ServiceConfigKeys()) {
    const std::size_t section = key.section.empty() ? 0 : page.find(".SS [" + std::string(key.section) + "]");
    ASSERT_NE(section, std::string::npos) << key.section;
    EXPECT_NE(page.find(".B " + std::string(key.key) + "\n", section), std::string::npos) << key.key;
  }
}

}  // namespace
}  // namespace qw
