// The KISS sources over TCP, against a TNC that the test plays on a loopback port:
// frames and their headers, malformed frames, the reconnect when the TNC goes away and
// comes back, and Stop ending every wait.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ax25/RawFrame.h"
#include "sources/KissSource.h"
#include "sources/KissTcpLink.h"
#include "testsupport/KissTestSupport.h"

namespace qw::test {
namespace {

// Short pauses, so that a reconnect takes milliseconds.
constexpr KissSourceOptions kQuickPauses{20, 160};

std::unique_ptr<KissSource> Connect(const KissTestServer& tnc, KissSourceOptions options = kQuickPauses) {
  KissTcpAddress address;
  std::string error;
  EXPECT_TRUE(ParseKissTcpAddress(tnc.Address(), address, error)) << error;
  auto source = std::make_unique<KissSource>(std::make_unique<KissTcpLink>(address), options);
  EXPECT_TRUE(source->Open(error)) << error;
  return source;
}

TEST(KissReconnectPause, DoublesUpToTheLongestAndStartsAgainAfterReset) {
  KissReconnectPause pause(1000, 30000);
  std::vector<int> pauses;
  for (int i = 0; i < 7; ++i) pauses.push_back(pause.Next());
  EXPECT_EQ(pauses, (std::vector<int>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
  pause.Reset();
  EXPECT_EQ(pause.Next(), 1000);
}

TEST(KissTcpAddress, Forms) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    std::uint16_t port;
  };
  for (const Case& c : {Case{"127.0.0.1:8001", true, "127.0.0.1", 8001}, Case{"tnc.local:1", true, "tnc.local", 1},
                        Case{"[::1]:8001", true, "::1", 8001}, Case{"localhost:65535", true, "localhost", 65535},
                        Case{"localhost", false, "", 0}, Case{":8001", false, "", 0}, Case{"host:0", false, "", 0},
                        Case{"host:65536", false, "", 0}, Case{"host:80x", false, "", 0},
                        Case{"::1:8001", false, "", 0}, Case{"[::1]8001", false, "", 0}}) {
    KissTcpAddress address;
    std::string error;
    EXPECT_EQ(ParseKissTcpAddress(c.text, address, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(address.host, c.host) << c.text;
      EXPECT_EQ(address.port, c.port) << c.text;
    } else {
      EXPECT_FALSE(error.empty()) << c.text;
    }
  }
}

TEST(KissSource, OpenWithoutATncSaysWhy) {
  std::uint16_t port;
  {
    KissTestServer gone;  // a port that was free a moment ago and is closed now
    port = gone.Port();
  }
  KissTcpAddress address{"127.0.0.1", port};
  KissSource source(std::make_unique<KissTcpLink>(address));
  std::string error;
  EXPECT_FALSE(source.Open(error));
  EXPECT_NE(error.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << error;
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

TEST(KissSource, DeliversDataFramesWithPortAndLeavesOutTheRest) {
  KissTestServer tnc;
  ASSERT_TRUE(tnc.Listening());
  auto source = Connect(tnc);
  ASSERT_TRUE(tnc.Accept());
  SourceRunner runner(*source);
  ASSERT_TRUE(runner.WaitForNotice("verbunden"));
  EXPECT_EQ(runner.Notices()[0], " KISS " + tnc.Address() + ": verbunden");

  const Bytes beacon = RawFrame("DL1ABC", "QST", {"DB0XYZ*", "WIDE2-1"}, "hello");
  Bytes stream;
  auto add = [&](const Bytes& part) { stream.insert(stream.end(), part.begin(), part.end()); };
  add({'n', 'o', 'i', 's', 'e'});                          // before the first FEND: passed over
  add(Kiss(beacon));                                       // port 0
  add(Kiss(Bytes{0x20}, 0, 1));                            // TXDELAY: no frame, not malformed
  add(Kiss(Bytes(beacon.begin(), beacon.begin() + 10)));   // too short: malformed
  add(Kiss(RawFrame("DB0QWK", "BEACON", {}, "two"), 2));   // port 2 is the third port
  add({kKissFend, 0x00, 'a', kKissFesc, 'b', kKissFend});  // a broken escape: malformed
  ASSERT_TRUE(tnc.Send(stream));

  ASSERT_TRUE(runner.WaitForFrames(2));
  const auto headers = runner.Headers();
  EXPECT_EQ(WithoutTime(headers[0]), "fm DL1ABC to QST via DB0XYZ* WIDE2-1 ctl UI^ pid F0");
  EXPECT_EQ(WithoutTime(headers[1]), "3:fm DB0QWK to BEACON ctl UI^ pid F0");
  EXPECT_EQ(runner.Infos()[0], "hello");
  ASSERT_TRUE(WaitFor([&] { return runner.Malformed().size() == 2; }));
  EXPECT_EQ(source->Malformed(), 2u);
  EXPECT_EQ(runner.Malformed(), (std::vector<std::string>{"zu kurz/10", "KISS-Escape fehlerhaft/2"}));
  EXPECT_EQ(source->KissCommands(), 1u);
}

TEST(KissSource, FramesSplitAcrossManyReadsArriveWhole) {
  KissTestServer tnc;
  auto source = Connect(tnc);
  ASSERT_TRUE(tnc.Accept());
  SourceRunner runner(*source);
  // Information bytes that need escapes, sent a byte at a time without delay.
  const std::string info = std::string("a\xC0") + "b\xDB" + "c";
  const Bytes stream = Kiss(RawFrame("DL1ABC", "QST", {}, info));
  for (std::uint8_t b : stream) ASSERT_TRUE(tnc.Send(Bytes{b}));
  ASSERT_TRUE(runner.WaitForFrames(1));
  EXPECT_EQ(runner.Infos()[0], info);
}

TEST(KissSource, ReconnectsWhenTheTncComesBackAndTellsTheUser) {
  auto tnc = std::make_unique<KissTestServer>();
  const std::uint16_t port = tnc->Port();
  auto source = Connect(*tnc);
  ASSERT_TRUE(tnc->Accept());
  SourceRunner runner(*source);
  ASSERT_TRUE(tnc->Send(Kiss(RawFrame("DL1ABC", "QST", {}, "first"))));
  ASSERT_TRUE(runner.WaitForFrames(1));

  // The TNC goes away: the source says so and keeps trying, with growing pauses.
  tnc.reset();
  ASSERT_TRUE(runner.WaitForNotice("Verbindung getrennt"));
  ASSERT_TRUE(runner.WaitForNotice("keine Verbindung"));
  const auto notices = runner.Notices();
  EXPECT_NE(notices[1].find("neuer Versuch in 20 ms"), std::string::npos) << notices[1];
  EXPECT_NE(notices[2].find("refused"), std::string::npos) << notices[2];
  EXPECT_NE(notices[2].find("neuer Versuch in 40 ms"), std::string::npos) << notices[2];

  // It comes back on the same port.
  const std::size_t before = runner.Notices().size();
  KissTestServer again(port);
  ASSERT_TRUE(again.Listening());
  ASSERT_TRUE(again.Accept());
  ASSERT_TRUE(runner.WaitForNotice("verbunden", before));
  ASSERT_TRUE(again.Send(Kiss(RawFrame("DL1ABC", "QST", {}, "second"))));
  ASSERT_TRUE(runner.WaitForFrames(2));
  EXPECT_EQ(runner.Infos()[1], "second");
  EXPECT_FALSE(runner.Ended());
}

TEST(KissSource, StopEndsAWaitForBytes) {
  KissTestServer tnc;
  // The default pauses: a stop that waited for a pause would take a second or more.
  auto source = Connect(tnc, KissSourceOptions{});
  ASSERT_TRUE(tnc.Accept());
  SourceRunner runner(*source);
  ASSERT_TRUE(runner.WaitForNotice("verbunden"));
  source->Stop();
  EXPECT_TRUE(WaitFor([&] { return runner.Ended(); }));
}

TEST(KissSource, StopEndsAReconnectPause) {
  auto tnc = std::make_unique<KissTestServer>();
  // A pause far longer than any test deadline.
  auto source = Connect(*tnc, KissSourceOptions{600000, 600000});
  ASSERT_TRUE(tnc->Accept());
  SourceRunner runner(*source);
  tnc.reset();
  ASSERT_TRUE(runner.WaitForNotice("Verbindung getrennt"));
  source->Stop();
  EXPECT_TRUE(WaitFor([&] { return runner.Ended(); }));
}

TEST(KissPortPrefix, KissPortsMapOntoOneDigitTerminalPorts) {
  struct Case {
    std::uint8_t kiss;
    const char* prefix;
  };
  for (const Case& c : {Case{0, ""}, Case{1, "2:"}, Case{7, "8:"}, Case{8, "9:"}, Case{9, "9:"}, Case{15, "9:"}})
    EXPECT_EQ(KissPortPrefix(c.kiss).View(), c.prefix) << int{c.kiss};
}

}  // namespace
}  // namespace qw::test
