// Several receivers into one monitor over a real broker: Debian's mosquitto started by
// the test on a free loopback port; two monitors publish different captures
// (--mqtt-out), one monitor in line mode subscribes to both (--source mqtt:) and shows
// every frame of both with the receiver's name; then the broker goes away under a
// publisher that keeps sending and the subscriber, comes back, and both reconnect and
// the frames after the restart arrive.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ax25/Ax25Frame.h"
#include "platform/Cp850.h"
#include "testsupport/CaptureFile.h"
#include "testsupport/MosquittoBroker.h"
#include "testsupport/Process.h"
#include "testsupport/RawAx25Frame.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

std::string Quelwick() { return BinDir() + "/quelwick"; }

const std::string kHeaderLabel = "░░AX25░";  // as line mode writes it (UTF-8)

// The header lines a line-mode run showed.
std::vector<std::string> HeaderLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find(kHeaderLabel) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class MqttEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!MosquittoInstalled()) GTEST_SKIP() << "mosquitto is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(broker.Start());
    // The first capture: the demo scene as the monitor records it; the second: a few
    // frames of other stations.
    ProcessResult record =
        RunProcess({{Quelwick(), "--source", "demo", "--once", "--rate", "0", "--pcap-out", work / "scene.pcap"},
                    work.Path(),
                    {},
                    ""});
    ASSERT_EQ(record.exitCode, 0) << record.errors;
    WriteAx25Capture(work / "other.pcap", {RawFrame("DL9ZZ", "CQ", {"DB0XYZ*"}, "Gruss aus dem Norden"),
                                           RawFrame("OE1ABC-7", "APRS", {"WIDE1-1"}, "!4810.00N/01620.00E-Wien"),
                                           RawFrame("DK5ZB", "DB0QWK", {}, "", Ax25FrameType::SABM),
                                           RawFrame("DB0QWK", "DK5ZB", {}, "", Ax25FrameType::UA)});
  }

  std::string Topic(const std::string& receiver) const {
    return "mqtt://" + broker.Address() + "/quelwick/" + receiver;
  }

  // Publishes a capture, and writes what it publishes into RECEIVER.jsonl too.
  ProcessResult Publish(const std::string& capture, const std::string& receiver) {
    return RunProcess({{Quelwick(), "--source", "pcap:" + work / capture, "--name", receiver, "--mqtt-out",
                        Topic(receiver), "--json-out", work / (receiver + ".jsonl")},
                       work.Path(),
                       {},
                       ""});
  }

  MosquittoBroker broker;
  TempDir work;
};

TEST_F(MqttEndToEnd, ACentralMonitorShowsEveryFrameOfTwoReceiversAndSurvivesABrokerRestart) {
  ProcessSpec central{
      {Quelwick(), "--source", "mqtt:" + broker.Address() + "/quelwick/#", "--json-out", work / "central.jsonl"},
      work.Path(),
      {},
      ""};
  central.stdoutFile = work / "central.txt";
  BackgroundProcess subscriber(central);
  auto shown = [&] { return ReadFileBytes(work / "central.txt"); };
  ASSERT_TRUE(WaitFor([&] { return shown().find(" Quelle: mqtt:") != std::string::npos; })) << shown();
  ASSERT_TRUE(WaitFor([&] { return shown().find("/quelwick/#: verbunden") != std::string::npos; })) << shown();

  const ProcessResult site1 = Publish("scene.pcap", "site1");
  ASSERT_EQ(site1.exitCode, 0) << site1.errors;
  const ProcessResult site2 = Publish("other.pcap", "site2");
  ASSERT_EQ(site2.exitCode, 0) << site2.errors;
  const std::vector<std::string> lines1 = HeaderLines(site1.output);
  const std::vector<std::string> lines2 = HeaderLines(site2.output);
  ASSERT_GT(lines1.size(), 50u);
  ASSERT_EQ(lines2.size(), 2u);  // SABM and UA carry no information bytes: not shown by default
  // Frame objects (the logs also hold the heard list's objects, which are never published).
  const std::string frame = "{\"type\":\"frame\"";
  const int published =
      Count(ReadFileBytes(work / "site1.jsonl"), frame) + Count(ReadFileBytes(work / "site2.jsonl"), frame);
  EXPECT_EQ(Count(ReadFileBytes(work / "site2.jsonl"), frame), 4);

  // Every frame of both, as its receiver showed it, with the receiver's name in front;
  // and every frame, shown or not, in the central monitor's own JSON log.
  ASSERT_TRUE(WaitFor([&] {
    return Count(shown(), "site1:" + kHeaderLabel) == static_cast<int>(lines1.size()) &&
           Count(shown(), "site2:" + kHeaderLabel) == 2 &&
           Count(ReadFileBytes(work / "central.jsonl"), frame) == published;
  })) << shown();
  EXPECT_EQ(Count(ReadFileBytes(work / "central.jsonl"), "\"source\":\"site2\""), 4);
  const std::string all = shown();
  for (const std::string& line : lines1) EXPECT_NE(all.find("site1:" + line), std::string::npos) << line;
  for (const std::string& line : lines2) EXPECT_NE(all.find("site2:" + line), std::string::npos) << line;

  // A receiver that keeps publishing while the broker goes away and comes back.
  ProcessSpec looping{{Quelwick(), "--source", "pcap:" + work / "other.pcap", "--rate", "10", "--loop", "--name",
                       "site3", "--mqtt-out", Topic("site3")},
                      work.Path(),
                      {},
                      ""};
  looping.stdoutFile = work / "site3.txt";
  BackgroundProcess site3(looping);
  ASSERT_TRUE(WaitFor([&] { return Count(shown(), "site3:" + kHeaderLabel) >= 2; })) << shown();

  broker.Stop();
  ASSERT_TRUE(WaitFor([&] { return shown().find("Verbindung getrennt") != std::string::npos; })) << shown();
  ASSERT_TRUE(
      WaitFor([&] { return ReadFileBytes(work / "site3.txt").find("Verbindung getrennt") != std::string::npos; }));
  ASSERT_TRUE(broker.Start());
  // Connected again: told after the loss (the first connection was told at the start).
  auto reconnected = [](const std::string& text) {
    const std::size_t lost = text.find("Verbindung getrennt");
    return lost != std::string::npos && text.find(": verbunden", lost) != std::string::npos;
  };
  ASSERT_TRUE(WaitFor([&] { return reconnected(shown()); })) << shown();
  ASSERT_TRUE(WaitFor([&] { return reconnected(ReadFileBytes(work / "site3.txt")); }));
  // Frames published after both are back arrive.
  const std::string atReconnect = shown();
  const int before = Count(atReconnect.substr(atReconnect.rfind(": verbunden")), "site3:" + kHeaderLabel);
  ASSERT_TRUE(WaitFor([&] {
    const std::string now = shown();
    return Count(now.substr(now.rfind(": verbunden")), "site3:" + kHeaderLabel) >= before + 3;
  })) << shown();

  EXPECT_EQ(site3.Stop(), 0);
  EXPECT_EQ(subscriber.Stop(), 0);
}

TEST_F(MqttEndToEnd, PublishingFramesThatCameOverMqttIsRefused) {
  const ProcessResult run =
      RunProcess({{Quelwick(), "--source", "mqtt:" + broker.Address() + "/quelwick/#", "--mqtt-out", Topic("again")},
                  work.Path(),
                  {},
                  ""});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("never published again"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace qw::test
