#include "decode/Ip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "IpTestBench.h"
#include "decode/Dispatch.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

using ShowIpTest = IpDecodeTest;

const std::string kIp = S("░░IP░░░"_cp);
const std::string kAddresses = S("[44.1.2.3]»[44.4.5.6]"_cp);

Bytes EchoRequest(std::size_t dataBytes) {
  Bytes icmp = {8, 0, 0, 0, 0x00, 0x01, 0x00, 0x02};
  for (std::size_t i = 0; i < dataBytes; ++i) icmp.push_back(static_cast<std::uint8_t>(0x41 + i));
  return icmp;
}

TEST_F(ShowIpTest, EchoRequestAsInTheManual) {
  const Bytes datagram = Ipv4({.protocol = 1}, EchoRequest(56));
  ASSERT_EQ(datagram.size(), 84u);
  ShowIp(ctx, ViewOf(datagram));
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], kIp + kAddresses + " totLen:84 ttl:64");
  EXPECT_EQ(lines[1], S("░░ICMP░Echo request (ping) id:0001 seq:0002"_cp));
  EXPECT_EQ(lines[2], "41 42 43 44 45 46 47 48   49 4A 4B 4C 4D 4E 4F 50   ABCDEFGH IJKLMNOP");
  EXPECT_EQ(lines[5], "71 72 73 74 75 76 77 78     qrstuvwx ");
  EXPECT_EQ(lines[6], "");
  // Header and ICMP text in the IP colour, the dump in its own.
  EXPECT_EQ(console.CellAttr(1, 1), kIpColour);
  EXPECT_EQ(console.CellAttr(2, 10), kIpColour);
  EXPECT_EQ(console.CellAttr(3, 1), kDumpColour);
}

TEST_F(ShowIpTest, WithoutHeaderDetailsTheLabelsShareOneLine) {
  settings.ShowTCPIPHeader = false;
  ShowIp(ctx, ViewOf(Ipv4({.protocol = 1}, EchoRequest(2))));
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{S("░░IP░░░░░ICMP░Echo request (ping) id:0001 seq:0002"_cp), "41 42   AB", ""}));
}

struct TosCase {
  std::uint8_t tos;
  std::string suffix;
};

TEST_F(ShowIpTest, TypeOfServiceTexts) {
  const TosCase cases[] = {
      {0x00, ""},
      {0x10, " Prio:0 minDelay"},
      {0xA8, " Prio:5 maxThroghput"},
      {0x06, " Prio:0 maxReliability minMonetary cost"},
      {0xFE, " Prio:7 minDelay maxThroghput maxReliability minMonetary cost"},
      {0x20, " Prio:1"},
  };
  for (const TosCase& c : cases) {
    Reset();
    ShowIp(ctx, ViewOf(Ipv4({.protocol = 1, .tos = c.tos}, EchoRequest(0))));
    EXPECT_EQ(Lines()[0], kIp + kAddresses + " totLen:28 ttl:64" + c.suffix) << int{c.tos};
  }
}

TEST_F(ShowIpTest, FlagsOnTheHeaderLineInTheirOrder) {
  // Don't fragment, a datagram continued in further frames, more fragments, a priority.
  Bytes datagram = Ipv4({.protocol = 1, .tos = 0x10, .fragment = 0x6000, .totalLength = 100}, EchoRequest(0));
  ShowIp(ctx, ViewOf(datagram));
  EXPECT_EQ(Lines()[0], kIp + kAddresses + " totLen:100 ttl:64 DF [SPLIT] MF Prio:0 minDelay");
}

TEST_F(ShowIpTest, OptionsAreDumpedBehindTheHeaderLength) {
  const Bytes datagram = Ipv4({.protocol = 1, .options = {0x94, 0x04, 0x00, 0x00}}, EchoRequest(0));
  ShowIp(ctx, ViewOf(datagram));
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{kIp + kAddresses + " totLen:32 ttl:64 HeaderLen:24 opt:$94 04 00 00   \x94...",
                                      "",  // the rest of the header line: nothing to add
                                      S("░░ICMP░Echo request (ping) id:0001 seq:0002"_cp), "  ", ""}));
}

TEST_F(ShowIpTest, FirstMiddleAndLastFragment) {
  const Bytes udp = Udp(1024, 1025, AsBytes("abc"));
  const std::string udpLines = S("░░UDP░░Ports:1024»1025 Len:11"_cp);

  // First fragment: the fragment line with offset 0, then decoded by protocol.
  ShowIp(ctx, ViewOf(Ipv4({.protocol = 17, .fragment = 0x2000}, udp)));
  EXPECT_EQ(Lines(), (std::vector<std::string>{kIp + kAddresses + " totLen:31 ttl:64 MF",
                                               S("░░Frag░░id/off: 1234/0"_cp), udpLines, "61 62 63   abc", ""}));

  // Middle fragment: its bytes are text with line breaks.
  Reset();
  ShowIp(ctx, ViewOf(Ipv4({.protocol = 17, .id = 0xBEEF, .fragment = 0x2010}, AsBytes("ab\r\ncd"))));
  EXPECT_EQ(Lines(), (std::vector<std::string>{kIp + kAddresses + " totLen:26 ttl:64 MF",
                                               S("░░Frag░░id/off: BEEF/128"_cp), S("░░UDP░░ab■J"_cp), "cd"}));
  EXPECT_EQ(console.CellAttr(3, 8), kOtherColour);

  // Last fragment: no fragment line, decoded like a whole datagram.
  Reset();
  ShowIp(ctx, ViewOf(Ipv4({.protocol = 17, .fragment = 0x0010}, udp)));
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{kIp + kAddresses + " totLen:31 ttl:64", udpLines, "61 62 63   abc", ""}));
}

TEST_F(ShowIpTest, OtherProtocolsShowTheirLabelAndText) {
  struct Case {
    std::uint8_t protocol;
    std::string label;
  };
  const Case cases[] = {{4, S("░░<4>░"_cp)}, {63, S("░░LAN░"_cp)}, {41, S("░░<41>░"_cp)}};
  for (const Case& c : cases) {
    Reset();
    settings.ShowTCPIPHeader = false;
    ShowIp(ctx, ViewOf(Ipv4({.protocol = c.protocol}, AsBytes("ab\r\ncd"))));
    EXPECT_EQ(Written(), kIp + c.label + S("ab■Jcd"_cp)) << int{c.protocol};
  }
  // The text is in the IP colour.
  EXPECT_EQ(console.CellAttr(1, 15), kIpColour);
}

TEST_F(ShowIpTest, PayloadEndsAtTheTotalLength) {
  // Four bytes of link padding behind the datagram are not ICMP data.
  Bytes framed = Ipv4({.protocol = 1}, EchoRequest(0));
  framed.insert(framed.end(), {0xEE, 0xEE, 0xEE, 0xEE});
  ShowIp(ctx, ViewOf(framed));
  EXPECT_EQ(Lines().at(2), "  ");
}

struct TruncatedCase {
  const char* what;
  Bytes datagram;
  std::vector<std::string> lines;
};

TEST_F(ShowIpTest, ShortAndInconsistentHeaders) {
  const Bytes echo = Ipv4({.protocol = 1}, EchoRequest(0));
  const Bytes withOptions = Ipv4({.protocol = 1, .options = {1, 1, 1, 1}}, EchoRequest(0));
  const std::string incomplete = S(" (Kopf ist nicht komplett)"_cp);
  const TruncatedCase cases[] = {
      {"nothing", {}, {kIp}},
      {"version 6", Patched(echo, 0, 0x65), {kIp}},
      {"ten bytes", Cut(echo, 10), {kIp + incomplete, "45 00 00 1C 12 34 00 00   40 01   E....4.. @.", ""}},
      {"header length below 20",
       Cut(Patched(echo, 0, 0x44), 20),
       {kIp + incomplete, "44 00 00 1C 12 34 00 00   40 01 00 00 2C 01 02 03   D....4.. @...,...", "2C 04 05 06   ,...",
        ""}},
      {"header length beyond the frame",
       Patched(withOptions, 0, 0x4F),
       {kIp + kAddresses + " totLen:32 ttl:64 HeaderLen:60 opt:$01 01 01 01 08 00 00 00   00 01 00 02   ........ ....",
        "", S("░░ICMP░"_cp) + incomplete}},
      {"total length below the header",
       Ipv4({.protocol = 1, .totalLength = 10}, EchoRequest(0)),
       {kIp + kAddresses + " totLen:10 ttl:64", S("░░ICMP░"_cp) + incomplete, "  ", ""}},
      {"total length beyond the frame",
       Ipv4({.protocol = 1, .totalLength = 1500}, EchoRequest(3)),
       {kIp + kAddresses + " totLen:1500 ttl:64 [SPLIT]", S("░░ICMP░Echo request (ping) id:0001 seq:0002"_cp),
        "41 42 43   ABC", ""}},
  };
  for (const TruncatedCase& c : cases) {
    Reset();
    ShowIp(ctx, ViewOf(c.datagram));
    EXPECT_EQ(Lines(), c.lines) << c.what;
  }
}

// Fixtures of every protocol the IP display hands on to.
std::vector<Bytes> SweepFixtures() {
  const Bytes dns = {0x12, 0x34, 0x81, 0x80, 0, 1, 0, 1, 0, 0, 0,  0, 1, 'a', 0, 0, 1, 0,
                     1,    0xC0, 0x0C, 0,    1, 0, 1, 0, 0, 0, 60, 0, 4, 44,  1, 2, 3};
  const Bytes returned = Cut(Ipv4({.protocol = 6}, Tcp({}, AsBytes("x"))), 28);
  return {
      Ipv4({.protocol = 1, .options = {1, 1, 1, 1}}, EchoRequest(12)),
      Ipv4({.protocol = 1}, Join({{3, 3, 0, 0, 0, 0, 0, 0}, returned})),
      Ipv4({.protocol = 6, .fragment = 0x2000}, Tcp({.options = {2, 4, 1, 0}}, AsBytes("hello"))),
      Ipv4({.protocol = 6}, Tcp({.destinationPort = 3600}, AsBytes("\x2F\xFF\x80"
                                                                   "CMSG a \"b"))),
      Ipv4({.protocol = 17}, Udp(1024, 53, dns)),
      Ipv4({.protocol = 17}, Udp(21, 1024, AsBytes("fsp"))),
      Ipv4({.protocol = 73}, {1, 2, 0x2C, 3}),
      Ipv4({.protocol = 4}, AsBytes("inner")),
  };
}

// Every prefix of every fixture, each in an allocation of exactly its size: under the
// address sanitizer a read past the received bytes would fail here.
TEST_F(ShowIpTest, EveryPrefixStaysInsideTheReceivedBytes) {
  for (bool details : {true, false}) {
    settings.ShowTCPIPHeader = details;
    for (const Bytes& fixture : SweepFixtures()) {
      for (std::size_t n = 0; n <= fixture.size(); ++n) {
        auto exact = std::make_unique<std::uint8_t[]>(n);
        std::copy(fixture.begin(), fixture.begin() + static_cast<std::ptrdiff_t>(n), exact.get());
        Reset();
        ShowIp(ctx, ByteView(exact.get(), n));
        EXPECT_EQ(Written().rfind(kIp, 0), 0u);
        EXPECT_EQ(ctx.nesting, 0);
      }
    }
  }
}

// Random bytes with plausible version nibbles through the dispatcher's IP and ARP entries.
TEST_F(ShowIpTest, RandomDatagramsThroughTheDispatcher) {
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(state >> 16);
  };
  for (int round = 0; round < 3000; ++round) {
    const std::size_t n = next() % 120;
    auto exact = std::make_unique<std::uint8_t[]>(n);
    for (std::size_t i = 0; i < n; ++i) exact[i] = next();
    if (n > 0) exact[0] = static_cast<std::uint8_t>(0x40 | (exact[0] & 0x0F));
    if (n > 9) exact[9] = std::array<std::uint8_t, 5>{1, 6, 17, 73, 4}[next() % 5];
    Reset();
    DispatchInfo(ctx, round % 4 == 0 ? 0xCD : 0xCC, ByteView(exact.get(), n));
    EXPECT_EQ(ctx.nesting, 0);
  }
}

}  // namespace
}  // namespace qw
