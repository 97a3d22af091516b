#include "decode/Tcp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IpTestBench.h"
#include "decode/Ip.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

using ShowTcpTest = IpDecodeTest;

const std::string kIncomplete = S(" (Kopf ist nicht komplett)"_cp);

TEST_F(ShowTcpTest, TelnetSegmentAsInTheManual) {
  ShowIp(ctx, ViewOf(Ipv4({.protocol = 6}, Tcp({}, AsBytes("hello")))));
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         S("░░IP░░░[44.1.2.3]»[44.4.5.6] totLen:45 ttl:64"_cp),
                         S("░░TCP░░Ports:1025»23 seq:0000000A ack:00000014 PSH Wind.:0200"_cp),
                         S("░░TelNet░░hello"_cp),
                     }));
  EXPECT_EQ(console.RowAttrs(3, 1, 10), std::vector<std::uint8_t>(10, kIpColour));
  EXPECT_EQ(console.RowAttrs(3, 11, 15), std::vector<std::uint8_t>(5, kOtherColour));
}

TEST_F(ShowTcpTest, SynWithOptionsAndNoData) {
  ShowTcp(ctx, ViewOf(Tcp({.seq = 0x12345678, .flags = 0x02, .options = {2, 4, 1, 0}}, {})));
  EXPECT_EQ(Lines(), (std::vector<std::string>{S("Ports:1025»23 TcpLen:24 seq:12345678 SYN Wind.:0200"_cp),
                                               S("░░Options░02 04 01 00   ...."_cp), ""}));
}

TEST_F(ShowTcpTest, OptionsThenDataEachOnTheirLines) {
  // The dump ends its line and the label line is ended before, hence the empty line.
  ShowTcp(ctx, ViewOf(Tcp({.options = {1, 1, 1, 0}}, AsBytes("hi"))));
  EXPECT_EQ(Lines(), (std::vector<std::string>{S("Ports:1025»23 TcpLen:24 seq:0000000A ack:00000014 PSH Wind.:0200"_cp),
                                               S("░░Options░01 01 01 00   ...."_cp), "", S("░░TelNet░░hi"_cp)}));
}

TEST_F(ShowTcpTest, FlagTexts) {
  struct Case {
    std::uint8_t flags;
    std::string line;
  };
  const Case cases[] = {
      {0x01, "seq:0000000A FIN Wind.:0200"},
      {0x10, "seq:0000000A ack:00000014 Wind.:0200"},
      {0x3F, "seq:0000000A ack:00000014 FIN SYN RST PSH Wind.:0200 Urg.P.:0005"},
      {0x24, "seq:0000000A RST Wind.:0200 Urg.P.:0005"},
  };
  for (const Case& c : cases) {
    Reset();
    ShowTcp(ctx, ViewOf(Tcp({.flags = c.flags, .urgent = 5}, {})));
    EXPECT_EQ(Written(), S("Ports:1025»23 "_cp) + c.line) << int{c.flags};
  }
}

TEST_F(ShowTcpTest, ServiceLabelPrefersTheSourcePort) {
  struct Case {
    std::uint16_t source;
    std::uint16_t destination;
    std::string label;
  };
  const Case cases[] = {
      {1025, 23, S("░░TelNet░░"_cp)}, {80, 23, S("░░WWW░░"_cp)},     {23, 80, S("░░TelNet░░"_cp)},
      {1025, 6667, S("░░IRC░░"_cp)},  {119, 1025, S("░░NNTP░░"_cp)}, {1025, 1026, ""},
  };
  for (const Case& c : cases) {
    Reset();
    ShowTcp(ctx, ViewOf(Tcp({.sourcePort = c.source, .destinationPort = c.destination}, AsBytes("hi"))));
    EXPECT_EQ(Lines().back(), c.label + "hi") << c.source << " " << c.destination;
  }
}

TEST_F(ShowTcpTest, WithoutHeaderDetailsOnlyLabelAndText) {
  settings.ShowTCPIPHeader = false;
  ShowIp(ctx, ViewOf(Ipv4({.protocol = 6}, Tcp({}, AsBytes("a\r\nb")))));
  EXPECT_EQ(Lines(), (std::vector<std::string>{S("░░IP░░░░░TCP░░"_cp), S("░░TelNet░░a■J"_cp), "b"}));
}

TEST_F(ShowTcpTest, ConversHostMessages) {
  const std::string cmsg =
      "\x2F\xFF\x80"
      "CMSG";
  struct Case {
    std::uint16_t source;
    std::uint16_t destination;
    std::string payload;
    std::string last;
  };
  const Case cases[] = {
      {1025, 3600, cmsg + " a b hi", S("░░ppConvers░░<b:a> hi"_cp)},
      {3610, 1025, cmsg + " \"x y\" b rest of it", S("░░conversD░░<b:x y> rest of it"_cp)},
      {1025, 6810, cmsg + " a", S("░░ConversD░░<:a> "_cp)},
      // Not the message bytes: text as usual.
      {1025, 3612, "CMSG a b hi", S("░░ConversD░░CMSG a b hi"_cp)},
      // A named source port that is no convers port decides: text as usual.
      {23, 3600, cmsg + " a b hi",
       S("░░TelNet░░"_cp) + "/-\x80"
                            "CMSG a b hi"},
  };
  for (const Case& c : cases) {
    Reset();
    ShowTcp(ctx, ViewOf(Tcp({.sourcePort = c.source, .destinationPort = c.destination}, AsBytes(c.payload))));
    EXPECT_EQ(Lines().back(), c.last) << c.payload;
  }
  // "<b:a> " in the colour on entry, the message in the text colour.
  Reset();
  ShowTcp(ctx, ViewOf(Tcp({.destinationPort = 3600}, AsBytes(cmsg + " a b hi"))));
  EXPECT_EQ(console.RowText(2), S("░░ppConvers░░<b:a> hi"_cp));
  EXPECT_EQ(console.CellAttr(2, 14), kTextColour);
  EXPECT_EQ(console.CellAttr(2, 20), kOtherColour);
}

struct ShortCase {
  const char* what;
  Bytes segment;
  std::string written;
};

TEST_F(ShowTcpTest, IncompleteHeaders) {
  const Bytes segment = Tcp({}, AsBytes("hello"));
  const ShortCase cases[] = {
      {"ten bytes", Cut(segment, 10),
       S("Ports:1025»23"_cp) + kIncomplete + "\r\n04 01 00 17 00 00 00 0A   00 00   ........ ..\r\n"},
      {"no ports", Cut(segment, 3), kIncomplete + "\r\n04 01 00   ...\r\n"},
      {"nothing", {}, kIncomplete + "\r\n  \r\n"},
      {"header length 16", Patched(segment, 12, 0x40),
       S("Ports:1025»23"_cp) + kIncomplete +
           "\r\n04 01 00 17 00 00 00 0A   00 00 00 14 40 18 02 00   ........ ....@...\r\n"
           "00 00 00 00 68 65 6C 6C   6F   ....hell o\r\n"},
      {"header length beyond the segment", Cut(Patched(segment, 12, 0x80), 24),
       S("Ports:1025»23 TcpLen:32 seq:0000000A ack:00000014 PSH Wind.:0200\r\n░░Options░68 65 6C 6C   hell\r\n"_cp) +
           kIncomplete},
  };
  for (const ShortCase& c : cases) {
    Reset();
    ShowTcp(ctx, ViewOf(c.segment));
    EXPECT_EQ(Written(), c.written) << c.what;
  }
}

TEST_F(ShowTcpTest, IncompleteHeadersWithoutDetails) {
  settings.ShowTCPIPHeader = false;
  const Bytes segment = Tcp({}, AsBytes("hello"));
  // Too short to say where the payload starts, or no payload: nothing to show.
  for (std::size_t n : {0u, 3u, 12u, 19u, 20u}) {
    Reset();
    ShowTcp(ctx, ViewOf(Cut(segment, n)));
    EXPECT_EQ(Written(), "") << n;
  }
  // A header length below 20 goes on to the payload, which then starts inside the header.
  Reset();
  ShowTcp(ctx, ViewOf(Patched(segment, 12, 0x40)));
  EXPECT_EQ(Lines().at(1).rfind(S("░░TelNet░░"_cp), 0), 0u);
  EXPECT_NE(Written().find("hello"), std::string::npos);
  // Options running past the segment are dumped as far as they came.
  Reset();
  ShowTcp(ctx, ViewOf(Cut(Patched(segment, 12, 0x80), 22)));
  EXPECT_EQ(Written(), S("\r\n░░Options░68 65   he\r\n"_cp) + kIncomplete);
}

}  // namespace
}  // namespace qw
