#include "demo/DemoPackets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace qw::demo {
namespace {

TEST(DemoPackets, InternetChecksumFoldsTheCarriesAndPadsAnOddByte) {
  // The example of RFC 1071: the sum of these words is 0xDDF2.
  const PacketBytes words{0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
  EXPECT_EQ(InternetChecksum(PacketView(words)), static_cast<std::uint16_t>(~0xDDF2));
  const PacketBytes odd{0xFF, 0xFF, 0x01};
  EXPECT_EQ(InternetChecksum(PacketView(odd)), static_cast<std::uint16_t>(~0x0100));
}

TEST(DemoPackets, AddressFieldShiftsTheCallAndCarriesTheSsid) {
  EXPECT_EQ(Ax25AddressField("DB0HB-7"),
            (PacketBytes{'D' << 1, 'B' << 1, '0' << 1, 'H' << 1, 'B' << 1, ' ' << 1, 0x6E}));
  EXPECT_EQ(Ax25AddressField("QST", true), (PacketBytes{'Q' << 1, 'S' << 1, 'T' << 1, 0x40, 0x40, 0x40, 0x61}));
  EXPECT_EQ(Ax25AddressField(""), (PacketBytes{0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x60}));
}

TEST(DemoPackets, DnsNamesPointBackToWhatWasWritten) {
  DnsMessageBuilder m(0x1234, kDnsResponse);
  m.AddQuestion("www.a.org", kDnsTypeA);
  m.AddNameRecord(DnsMessageBuilder::Section::Answer, "WWW.A.ORG", kDnsTypeCname, 60, "b.a.org.");
  m.AddAddress(DnsMessageBuilder::Section::Additional, "b.a.org", 60, {44, 1, 2, 3});
  const PacketBytes expected{
      0x12, 0x34, 0x80, 0x00, 0, 1,   0, 1,   0,   0,   0, 1,                     // header and counts
      3,    'w',  'w',  'w',  1, 'a', 3, 'o', 'r', 'g', 0, 0, 1,  0,   1,         // question at 12
      0xC0, 12,   0,    5,    0, 1,   0, 0,   0,   60,  0, 4, 1,  'b', 0xC0, 16,  // CNAME: b + pointer to a.org
      0xC0, 39,   0,    1,    0, 1,   0, 0,   0,   60,  0, 4, 44, 1,   2,    3,   // A of b.a.org at 39
  };
  EXPECT_EQ(m.Bytes(), expected);
}

TEST(DemoPackets, TcpConnectionCountsSynDataAndFin) {
  TcpConnection tcp({{44, 0, 0, 1}, 1025, 100, 2048, 7}, {{44, 0, 0, 2}, 23, 500, 1024, 9});
  struct Step {
    bool fromClient;
    std::uint8_t flags;
    std::string_view data;
    std::uint32_t seq;
    std::uint32_t ack;
    std::uint8_t sentFlags;
  };
  const Step steps[] = {
      {true, kTcpSyn, "", 100, 0, kTcpSyn},
      {false, kTcpSyn, "", 500, 101, kTcpSyn | kTcpAck},
      {true, kTcpPsh, "hello", 101, 501, kTcpPsh | kTcpAck},
      {false, kTcpFin, "", 501, 106, kTcpFin | kTcpAck},
      {true, 0, "", 106, 502, kTcpAck},
  };
  std::uint16_t clientId = 7;
  for (const Step& s : steps) {
    const PacketBytes d = tcp.Send(s.fromClient, s.flags, s.data);
    const ByteView datagram = PacketView(d);
    const ByteView segment = datagram.Sub(20);
    EXPECT_EQ(datagram.Be16(2), 40 + s.data.size());
    EXPECT_EQ(segment.Be32(4), s.seq);
    EXPECT_EQ(segment.Be32(8), s.ack);
    EXPECT_EQ(segment[13], s.sentFlags);
    EXPECT_EQ(segment.Be16(14), s.fromClient ? 2048 : 1024);
    if (s.fromClient) {
      EXPECT_EQ(datagram.Be16(4), clientId++);
    }
  }
}

}  // namespace
}  // namespace qw::demo
