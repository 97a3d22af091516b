#include "decode/Icmp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IpTestBench.h"
#include "decode/Ip.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

using ShowIcmpTest = IpDecodeTest;

Bytes Icmp(std::uint8_t type, std::uint8_t code, const Bytes& rest = {}) {
  return Join({{type, code, 0x12, 0x34, 0xAB, 0xCD, 0x01, 0x02}, rest});
}

struct TypeCase {
  std::uint8_t type;
  std::uint8_t code;
  std::string written;
};

TEST_F(ShowIcmpTest, MessagesWithoutFurtherData) {
  const TypeCase cases[] = {
      {5, 1, "Redirect"},
      {11, 0, "Time Exceed"},
      {12, 0, "Param Prob"},
      {13, 0, "Timestamp"},
      {14, 0, "Time Reply"},
      {15, 0, "Info Request"},
      {16, 0, "Info Reply"},
      {17, 0, "Adress Mask Request"},
      {18, 0, "Adress Mask Reply"},
      {42, 7, "-Unknown type-0x02A Code:07 chksum:4660"},
      {0xFF, 0xFF, "-Unknown type-0x0FF Code:FF chksum:4660"},
  };
  for (const TypeCase& c : cases) {
    Reset();
    ShowIcmp(ctx, ViewOf(Icmp(c.type, c.code, {0x99})));
    EXPECT_EQ(Written(), c.written) << int{c.type};
  }
}

TEST_F(ShowIcmpTest, UnreachableCodesAndSourceQuenchReturnADatagram) {
  const TypeCase cases[] = {
      {3, 0, "Network unreachable"},
      {3, 1, "Host unreachable"},
      {3, 2, "Protocol unreachable"},
      {3, 3, "Port unreachable"},
      {3, 4, "Fragm.needed but DF set"},
      {3, 5, "Source route failed"},
      {3, 6, "Dest.Network unknown"},
      {3, 7, "Dest.Host unknown"},
      {3, 8, "Source Host isolated"},
      {3, 9, "[other:09"},
      {3, 0xC4, "[other:C4"},
      {4, 0, " Source-Quench"},
  };
  for (const TypeCase& c : cases) {
    Reset();
    // Nothing is returned here, so the returned display is the bare IP label.
    ShowIcmp(ctx, ViewOf(Icmp(c.type, c.code)));
    EXPECT_EQ(Written(), c.written + ", dropped datagram was (part):\r\n" + S("░░IP░░░"_cp)) << int{c.code};
  }
}

TEST_F(ShowIcmpTest, EchoReplyShowsIdentifiersAndDumpsTheData) {
  ShowIcmp(ctx, ViewOf(Icmp(0, 0, AsBytes("ping"))));
  EXPECT_EQ(Written(), "Echo Reply (ping-reply) id:ABCD seq:0102\r\n70 69 6E 67   ping\r\n");
}

TEST_F(ShowIcmpTest, PortUnreachableShowsTheReturnedHeaderInFull) {
  // The returned datagram: its IP header and the first 8 bytes of its UDP datagram.
  const Bytes original = Ipv4({.protocol = 17}, Udp(1024, 1025, Bytes(12, 0x55)));
  const Bytes error =
      Ipv4({.protocol = 1, .source = {44, 4, 5, 6}, .destination = {44, 1, 2, 3}}, Icmp(3, 3, Cut(original, 28)));
  ShowIp(ctx, ViewOf(error));
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         S("░░IP░░░[44.4.5.6]»[44.1.2.3] totLen:56 ttl:64"_cp),
                         S("░░ICMP░Port unreachable, dropped datagram was (part):"_cp),
                         S("░░IP░░░[44.1.2.3]»[44.4.5.6] totLen:40 ttl:64 [SPLIT]"_cp),
                         S("░░UDP░░Ports:1024»1025 Len:20"_cp),
                         "  ",
                         "",
                     }));
}

TEST_F(ShowIcmpTest, ReturnedTcpHeaderShowsItsFirstBytes) {
  const Bytes original = Ipv4({.protocol = 6}, Tcp({}, AsBytes("hello")));
  ShowIcmp(ctx, ViewOf(Icmp(3, 1, Cut(original, 28))));
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2], S("░░TCP░░Ports:1025»23 (Kopf ist nicht komplett)"_cp));
  EXPECT_EQ(lines[3], "04 01 00 17 00 00 00 0A     ........ ");
}

TEST_F(ShowIcmpTest, ShortMessageIsDumped) {
  ShowIcmp(ctx, ViewOf({8, 0, 0x12}));
  EXPECT_EQ(Written(), S(" (Kopf ist nicht komplett)\r\n08 00 12   ...\r\n"_cp));
}

TEST_F(ShowIcmpTest, NestedErrorsStopAtTheNestingBound) {
  Bytes datagram = Ipv4({.protocol = 1}, Icmp(8, 0));
  for (int level = 0; level < 12; ++level) datagram = Ipv4({.protocol = 1}, Icmp(3, 3, datagram));
  ShowIp(ctx, ViewOf(datagram));
  const std::string& all = Written();
  int shown = 0;
  for (std::size_t at = 0; (at = all.find(S("░░IP░░░"_cp), at)) != std::string::npos; ++at) ++shown;
  EXPECT_EQ(shown, kMaxReturnedDatagramNesting + 1);
  // The innermost datagram that is not shown as IP is dumped, starting with 45 00.
  EXPECT_NE(all.find(":\r\n45 00 "), std::string::npos);
  EXPECT_EQ(ctx.nesting, 0);
}

}  // namespace
}  // namespace qw
