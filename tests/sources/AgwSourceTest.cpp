// The agw: source against an AGWPE server played by the test on a loopback port.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ax25/AgwFraming.h"
#include "sources/AgwSource.h"
#include "sources/KissTcpLink.h"
#include "testsupport/KissTestSupport.h"

namespace qw::test {
namespace {

constexpr LinkSourceOptions kQuickPauses{20, 160};

std::unique_ptr<AgwSource> Connect(const KissTestServer& server) {
  KissTcpAddress address;
  std::string error;
  EXPECT_TRUE(ParseKissTcpAddress(server.Address(), address, error)) << error;
  auto source = std::make_unique<AgwSource>(std::make_unique<KissTcpLink>(address), kQuickPauses);
  EXPECT_TRUE(source->Open(error)) << error;
  return source;
}

Bytes Agw(std::uint8_t port, char kind, const Bytes& data) {
  const auto header = EncodeAgwHeader(port, kind, static_cast<std::uint32_t>(data.size()));
  Bytes out(header.begin(), header.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A 'K' frame as Direwolf sends it: the port in the header and in the byte before the frame.
Bytes RawAgw(std::uint8_t port, const Bytes& raw) {
  Bytes data{static_cast<std::uint8_t>(port << 4)};
  data.insert(data.end(), raw.begin(), raw.end());
  return Agw(port, 'K', data);
}

// Waits for the 36 bytes of the client's request for raw frames.
void ExpectAskedForRawFrames(KissTestServer& server) {
  Bytes asked;
  ASSERT_TRUE(server.Receive(kAgwHeaderLength, asked));
  const auto expected = EncodeAgwHeader(0, 'k', 0);
  EXPECT_EQ(asked, Bytes(expected.begin(), expected.end()));
}

TEST(AgwSource, AsksForRawFramesAndDeliversThemWithTheAgwPortAsThePort) {
  KissTestServer server;
  ASSERT_TRUE(server.Listening());
  auto source = Connect(server);
  ASSERT_TRUE(server.Accept());
  ExpectAskedForRawFrames(server);
  SourceRunner runner(*source);
  ASSERT_TRUE(runner.WaitForNotice("verbunden"));
  EXPECT_EQ(runner.Notices()[0], " AGW " + server.Address() + ": verbunden");

  const Bytes beacon = RawFrame("DL1ABC", "QST", {"DB0XYZ*", "WIDE2-1"}, "hello");
  Bytes stream;
  auto add = [&](const Bytes& part) { stream.insert(stream.end(), part.begin(), part.end()); };
  add(RawAgw(0, beacon));
  add(Agw(0, 'R', {1, 0, 0, 0, 2, 0, 0, 0}));                 // a version answer: passed over
  add(RawAgw(1, Bytes(beacon.begin(), beacon.begin() + 9)));  // too short: malformed
  add(Agw(0, 'K', {}));                                       // no data at all: malformed
  add(RawAgw(2, RawFrame("DB0QWK", "BEACON", {}, "two")));    // the third radio port
  // Sent a byte at a time: frames cut anywhere arrive whole.
  for (std::uint8_t b : stream) ASSERT_TRUE(server.Send(Bytes{b}));

  ASSERT_TRUE(runner.WaitForFrames(2));
  const auto headers = runner.Headers();
  EXPECT_EQ(WithoutTime(headers[0]), "fm DL1ABC to QST via DB0XYZ* WIDE2-1 ctl UI^ pid F0");
  EXPECT_EQ(WithoutTime(headers[1]), "3:fm DB0QWK to BEACON ctl UI^ pid F0");
  EXPECT_EQ(runner.Infos()[0], "hello");
  ASSERT_TRUE(WaitFor([&] { return runner.Malformed().size() == 2; }));
  EXPECT_EQ(runner.Malformed(), (std::vector<std::string>{"zu kurz/9", "zu kurz/0"}));
  EXPECT_EQ(source->Malformed(), 2u);
}

TEST(AgwSource, AsksAgainAfterAReconnectAndDropsAServerOutOfStep) {
  auto server = std::make_unique<KissTestServer>();
  const std::uint16_t port = server->Port();
  auto source = Connect(*server);
  ASSERT_TRUE(server->Accept());
  ExpectAskedForRawFrames(*server);
  SourceRunner runner(*source);

  // A length no frame has: the stream cannot be followed, the connection is dropped.
  const auto broken = EncodeAgwHeader(0, 'K', 0x7FFFFFFF);
  ASSERT_TRUE(server->Send(Bytes(broken.begin(), broken.end())));
  ASSERT_TRUE(runner.WaitForNotice("Verbindung getrennt (data length 2147483647 out of step)"));

  // The server goes away and comes back on the same port: asked again, frames again.
  server.reset();
  KissTestServer again(port);
  ASSERT_TRUE(again.Listening());
  ASSERT_TRUE(again.Accept());
  ExpectAskedForRawFrames(again);
  ASSERT_TRUE(again.Send(RawAgw(0, RawFrame("DL1ABC", "QST", {}, "back"))));
  ASSERT_TRUE(runner.WaitForFrames(1));
  EXPECT_EQ(runner.Infos()[0], "back");
  EXPECT_FALSE(runner.Ended());
}

TEST(AgwSource, NothingListeningIsRefusedAtOpen) {
  std::uint16_t port;
  {
    KissTestServer gone;
    port = gone.Port();
  }
  KissTcpAddress address{"127.0.0.1", port};
  AgwSource source(std::make_unique<KissTcpLink>(address));
  std::string error;
  EXPECT_FALSE(source.Open(error));
  EXPECT_NE(error.find("cannot connect to the AGWPE server at 127.0.0.1:" + std::to_string(port)), std::string::npos)
      << error;
}

}  // namespace
}  // namespace qw::test
