#include "mqtt/MqttEndpoint.h"

#include <gtest/gtest.h>

#include <string>

namespace qw {
namespace {

struct EndpointCase {
  std::string text;
  bool tls;
  bool wildcards;
  std::string host;  // empty: refused
  int port;
  std::string topic;
};

TEST(MqttEndpoint, FormsAndRefusals) {
  const EndpointCase cases[] = {
      {"127.0.0.1/quelwick/site1", false, false, "127.0.0.1", 1883, "quelwick/site1"},
      {"broker.example.org:1884/q", false, false, "broker.example.org", 1884, "q"},
      {"broker.example.org/q", true, false, "broker.example.org", 8883, "q"},
      {"[::1]:1999/quelwick/#", false, true, "::1", 1999, "quelwick/#"},
      {"host/quelwick/+/frames", false, true, "host", 1883, "quelwick/+/frames"},
      {"host/quelwick/#", false, false, "", 0, ""},   // no wildcards when publishing
      {"host/quelwick/#/x", false, true, "", 0, ""},  // # only at the end
      {"host/quel+wick", false, true, "", 0, ""},     // + stands alone
      {"host", false, false, "", 0, ""},              // no topic
      {"host/", false, false, "", 0, ""},
      {":1883/q", false, false, "", 0, ""},  // no host
      {"host:0/q", false, false, "", 0, ""},
      {"host:70000/q", false, false, "", 0, ""},
      {"host:12x/q", false, false, "", 0, ""},
      {"host:/q", false, false, "", 0, ""},
      {"[::1/q", false, false, "", 0, ""},
  };
  for (const EndpointCase& c : cases) {
    MqttEndpoint endpoint;
    std::string error;
    const bool ok = ParseMqttEndpoint(c.text, c.tls, c.wildcards, endpoint, error);
    EXPECT_EQ(ok, !c.host.empty()) << c.text << ": " << error;
    if (!ok) {
      EXPECT_FALSE(error.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(endpoint.host, c.host) << c.text;
    EXPECT_EQ(endpoint.port, c.port) << c.text;
    EXPECT_EQ(endpoint.topic, c.topic) << c.text;
    EXPECT_EQ(endpoint.tls, c.tls) << c.text;
  }
}

TEST(MqttEndpoint, NameForNotices) {
  MqttEndpoint endpoint;
  std::string error;
  ASSERT_TRUE(ParseMqttEndpoint("[::1]:1999/a/b", false, false, endpoint, error));
  EXPECT_EQ(endpoint.Name(), "mqtt [::1]:1999/a/b");
}

}  // namespace
}  // namespace qw
