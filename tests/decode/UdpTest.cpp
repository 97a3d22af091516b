#include "decode/Udp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IpTestBench.h"
#include "decode/Ip.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

using ShowUdpTest = IpDecodeTest;

TEST_F(ShowUdpTest, PortsLengthAndDump) {
  ShowUdp(ctx, ViewOf(Udp(1024, 1025, AsBytes("abc"))));
  EXPECT_EQ(Written(), S("Ports:1024»1025 Len:11\r\n61 62 63   abc\r\n"_cp));
}

TEST_F(ShowUdpTest, PortsLineDoesNotDependOnHeaderDetails) {
  settings.ShowTCPIPHeader = false;
  ShowIp(ctx, ViewOf(Ipv4({.protocol = 17}, Udp(1024, 1025, AsBytes("abc")))));
  EXPECT_EQ(Lines(), (std::vector<std::string>{S("░░IP░░░░░UDP░░Ports:1024»1025 Len:11"_cp), "61 62 63   abc", ""}));
}

TEST_F(ShowUdpTest, FspOnPort21IsTestedBeforeDnsOn53) {
  for (auto [source, destination] : {std::pair{21, 53}, std::pair{53, 21}, std::pair{2000, 21}}) {
    Reset();
    ShowUdp(ctx, ViewOf(Udp(static_cast<std::uint16_t>(source), static_cast<std::uint16_t>(destination),
                            AsBytes("a\r\nb"))));
    const std::string ports = "Ports:" + std::to_string(source) + S("»"_cp) + std::to_string(destination);
    EXPECT_EQ(Written(), ports + S(" Len:12\r\n░░FSP░░a■Jb"_cp));
  }
  EXPECT_EQ(console.CellAttr(1, 1), kTextColour);
}

TEST_F(ShowUdpTest, Port53GoesToTheDnsDisplay) {
  const Bytes query = {0, 7, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
  ShowUdp(ctx, ViewOf(Udp(53, 1024, query)));
  EXPECT_EQ(Lines().at(1), S("░░DNS░░ Id:7 -  opcode=0 rc=0 query  recurs.desir."_cp));
}

TEST_F(ShowUdpTest, DataIsClampedToTheUdpLength) {
  struct Case {
    int length;
    std::string dump;
  };
  const Case cases[] = {
      {9, "61   a"},            // shorter than received: the rest is padding
      {200, "61 62 63   abc"},  // longer than received: what came
      {3, "61 62 63   abc"},    // below the header size: unusable, what came
  };
  for (const Case& c : cases) {
    Reset();
    ShowUdp(ctx, ViewOf(Udp(1024, 1025, AsBytes("abc"), c.length)));
    EXPECT_EQ(Lines().at(1), c.dump) << c.length;
  }
}

TEST_F(ShowUdpTest, ShortDatagramIsDumped) {
  const Bytes datagram = Udp(1024, 53, AsBytes("abc"));
  ShowUdp(ctx, ViewOf(Cut(datagram, 6)));
  EXPECT_EQ(Written(), S("Ports:1024»53 (Kopf ist nicht komplett)\r\n04 00 00 35 00 0B   ...5..\r\n"_cp));
  Reset();
  ShowUdp(ctx, ViewOf(Cut(datagram, 2)));
  EXPECT_EQ(Written(), S(" (Kopf ist nicht komplett)\r\n04 00   ..\r\n"_cp));
}

}  // namespace
}  // namespace qw
