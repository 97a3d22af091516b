#include "mqtt/MqttClient.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "testsupport/Eventually.h"
#include "testsupport/MosquittoBroker.h"

namespace qw {
namespace {

// Collects what a client tells, from the client's thread.
class Collector : public MqttClient::Listener {
 public:
  void OnMqttNotice(std::string_view line) override {
    std::lock_guard lock(mutex_);
    notices_.emplace_back(line);
  }
  void OnMqttMessage(std::string_view topic, ByteView payload) override {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::string(topic) + " " + std::string(payload.Chars()));
  }
  std::vector<std::string> Messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  int NoticesWith(std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const std::string& line : notices_) n += line.find(text) != std::string::npos;
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> notices_;
  std::vector<std::string> messages_;
};

MqttEndpoint Endpoint(const test::MosquittoBroker& broker, const std::string& topic) {
  MqttEndpoint endpoint;
  endpoint.host = "127.0.0.1";
  endpoint.port = broker.Port();
  endpoint.topic = topic;
  return endpoint;
}

MqttClient::Options Fast(bool subscribe) {
  MqttClient::Options options;
  options.subscribe = subscribe;
  options.firstPauseMs = 100;
  options.longestPauseMs = 400;
  return options;
}

bool Has(const std::vector<std::string>& all, const std::string& one) {
  for (const std::string& s : all)
    if (s == one) return true;
  return false;
}

class MqttClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::MosquittoInstalled()) GTEST_SKIP() << "mosquitto is not installed (scripts/install-deps.sh)";
    ASSERT_TRUE(broker.Start());
  }
  test::MosquittoBroker broker;
};

TEST_F(MqttClientTest, PublishedMessagesReachASubscriberOfAWildcardAcrossABrokerRestart) {
  Collector subscriberSide;
  Collector publisherSide;
  MqttClient subscriber(Endpoint(broker, "quelwick/#"), {}, subscriberSide, Fast(true));
  MqttClient publisher(Endpoint(broker, "quelwick/site1"), {}, publisherSide, Fast(false));
  std::string error;
  ASSERT_TRUE(subscriber.Open(error)) << error;
  ASSERT_TRUE(publisher.Open(error)) << error;
  ASSERT_TRUE(subscriber.Start());
  ASSERT_TRUE(publisher.Start());

  publisher.Publish("one");
  publisher.Publish("two");
  ASSERT_TRUE(Eventually([&] { return subscriberSide.Messages().size() == 2; }));
  EXPECT_EQ(subscriberSide.Messages(), (std::vector<std::string>{"quelwick/site1 one", "quelwick/site1 two"}));

  broker.Stop();
  ASSERT_TRUE(Eventually([&] {
    return subscriberSide.NoticesWith("Verbindung getrennt") == 1 &&
           publisherSide.NoticesWith("Verbindung getrennt") == 1;
  }));
  ASSERT_TRUE(broker.Start());
  ASSERT_TRUE(Eventually(
      [&] { return subscriberSide.NoticesWith(": verbunden") == 1 && publisherSide.NoticesWith(": verbunden") == 1; }));
  // Both are back: what is published now arrives.
  ASSERT_TRUE(Eventually([&] {
    publisher.Publish("after");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Has(subscriberSide.Messages(), "quelwick/site1 after");
  }));
  publisher.Stop();
  subscriber.Stop();
}

TEST_F(MqttClientTest, MessagesWaitWhileTheBrokerIsAwayAndGoOutAfterTheReconnect) {
  Collector publisherSide;
  MqttClient::Options slow = Fast(false);
  // Long enough that the subscriber below is in before the publisher comes back.
  slow.firstPauseMs = slow.longestPauseMs = 1500;
  MqttClient publisher(Endpoint(broker, "q/site"), {}, publisherSide, slow);
  std::string error;
  ASSERT_TRUE(publisher.Open(error)) << error;
  ASSERT_TRUE(publisher.Start());
  broker.Stop();
  ASSERT_TRUE(Eventually([&] { return publisherSide.NoticesWith("Verbindung getrennt") == 1; }));
  for (int i = 0; i < 5; ++i) publisher.Publish("waiting " + std::to_string(i));

  ASSERT_TRUE(broker.Start());
  Collector subscriberSide;
  MqttClient subscriber(Endpoint(broker, "q/#"), {}, subscriberSide, Fast(true));
  ASSERT_TRUE(subscriber.Open(error)) << error;
  ASSERT_TRUE(subscriber.Start());
  ASSERT_TRUE(Eventually([&] { return subscriberSide.Messages().size() == 5; }));
  EXPECT_EQ(subscriberSide.Messages().front(), "q/site waiting 0");
  EXPECT_EQ(subscriberSide.Messages().back(), "q/site waiting 4");
  EXPECT_EQ(publisher.Dropped(), 0u);
}

TEST_F(MqttClientTest, AFullQueueDropsTheOldestAndSaysSoAfterTheReconnect) {
  Collector publisherSide;
  MqttClient publisher(Endpoint(broker, "q/site"), {}, publisherSide, Fast(false));
  std::string error;
  ASSERT_TRUE(publisher.Open(error)) << error;
  ASSERT_TRUE(publisher.Start());
  broker.Stop();
  ASSERT_TRUE(Eventually([&] { return publisherSide.NoticesWith("Verbindung getrennt") == 1; }));
  for (std::size_t i = 0; i < MqttClient::kQueueCapacity + 3; ++i) publisher.Publish("m");
  EXPECT_EQ(publisher.Dropped(), 3u);
  ASSERT_TRUE(broker.Start());
  ASSERT_TRUE(Eventually([&] { return publisherSide.NoticesWith("3 Rahmen verworfen") == 1; }));
}

TEST_F(MqttClientTest, FramesDroppedAreToldAtTheEndWhenNoReconnectCame) {
  Collector publisherSide;
  MqttClient publisher(Endpoint(broker, "q/site"), {}, publisherSide, Fast(false));
  std::string error;
  ASSERT_TRUE(publisher.Open(error)) << error;
  ASSERT_TRUE(publisher.Start());
  broker.Stop();
  ASSERT_TRUE(Eventually([&] { return publisherSide.NoticesWith("Verbindung getrennt") == 1; }));
  for (std::size_t i = 0; i < MqttClient::kQueueCapacity + 7; ++i) publisher.Publish("m");
  publisher.Stop();
  EXPECT_EQ(publisherSide.NoticesWith("7 Rahmen verworfen"), 1);
}

TEST(MqttClient, NoBrokerIsRefusedAtOpen) {
  Collector side;
  MqttEndpoint endpoint;
  endpoint.host = "127.0.0.1";
  endpoint.port = 1;  // nothing listens there
  endpoint.topic = "q";
  MqttClient client(endpoint, {}, side, Fast(false));
  std::string error;
  EXPECT_FALSE(client.Open(error));
  EXPECT_NE(error.find("cannot connect to the MQTT broker mqtt 127.0.0.1:1/q"), std::string::npos) << error;
}

}  // namespace
}  // namespace qw
