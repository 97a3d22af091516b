// FlexNet link frames (PID 0xCE) in the layouts FlexNet nodes send: every type, and
// frames cut short or not of FlexNet's form.

#include "decode/FlexNet.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "decode/DecodeFixture.h"
#include "decode/Dispatch.h"

namespace qw {
namespace {

using Kind = FlexNetFrame::Kind;

FlexNetFrame Decode(std::string_view bytes) { return DecodeFlexNet(ByteView(bytes)); }

TEST(FlexNetTest, EachTypeByItsFirstByte) {
  struct Case {
    std::string bytes;
    Kind kind;
    bool complete;
  };
  const Case cases[] = {
      {"0"
       "8%!\r",
       Kind::LinkSetup, true},             // (X)Net: SSIDs up to 8
      {"08  !\r", Kind::LinkSetup, true},  // PC/FlexNet's six bytes
      {"15\r", Kind::LinkTime, true},      // link time 5
      {"2" + std::string(240, ' '), Kind::KeepAlive, true},
      {"2" + std::string(199, ' ') + "\r", Kind::KeepAlive, true},
      {"3+\r", Kind::TableRequest, true},
      {"3-\r", Kind::BatchEnd, true},
      {"3DB0TOD0=23 \r", Kind::Routes, true},
      {"41234\r", Kind::Sequence, true},
      {"41234A\r", Kind::Sequence, true},  // PC/FlexNet's trailing character
      {"6!   12NODEA NODEB DEST", Kind::PathRequest, true},
      {"7\"   12NODEA NODEB NODEC DEST\r", Kind::PathReply, true},
      {"5", Kind::Unknown, false},
      {"hello", Kind::Unknown, false},
      {"", Kind::Unknown, false},
      // Cut short or not of the form.
      {"0", Kind::LinkSetup, false},
      {"1\r", Kind::LinkTime, false},
      {"15", Kind::LinkTime, false},
      {"2x", Kind::KeepAlive, false},
      {"3+", Kind::TableRequest, false},
      {"3DB0TOD0=23 ", Kind::Routes, false},  // no CR: the next frame may continue it
      {"3DB0TOD0", Kind::Routes, false},
      {"3DB0TOD0=23x\r", Kind::Routes, false},
      {"6!  ", Kind::PathRequest, false},
      {"6!   12NODEA", Kind::PathRequest, false},
  };
  for (const Case& c : cases) {
    const FlexNetFrame frame = Decode(c.bytes);
    EXPECT_EQ(frame.kind, c.kind) << c.bytes;
    EXPECT_EQ(frame.complete, c.complete) << c.bytes;
  }
}

TEST(FlexNetTest, FieldsOfLinkFrames) {
  EXPECT_EQ(Decode("08%!\r").maxSsid, 8);
  EXPECT_EQ(Decode("0?%!\r").maxSsid, 15);
  EXPECT_EQ(Decode("15\r").value, 5u);
  EXPECT_EQ(Decode("1600\r").value, 600u);
  EXPECT_EQ(Decode("41234A\r").value, 1234u);
  EXPECT_FALSE(Decode("2" + std::string(240, ' ')).endsWithCr);
  EXPECT_TRUE(Decode("2" + std::string(199, ' ') + "\r").endsWithCr);
}

TEST(FlexNetTest, RoutingRecordsOneTypeByteManyRecords) {
  const FlexNetFrame frame = Decode("3NODEB 223 NODEC 0017 DEST  00?42 DB0TOD0=23 \r");
  ASSERT_TRUE(frame.complete);
  EXPECT_FALSE(frame.withdrawn);
  ASSERT_EQ(frame.routeCount, 4u);
  EXPECT_EQ(frame.routes[0].Call(), "NODEB");
  EXPECT_EQ(frame.routes[0].ssidLow, 2);
  EXPECT_EQ(frame.routes[0].ssidHigh, 2);
  EXPECT_EQ(frame.routes[0].cost, 3u);
  EXPECT_EQ(frame.routes[1].Call(), "NODEC");
  EXPECT_EQ(frame.routes[1].cost, 17u);
  EXPECT_EQ(frame.routes[2].Call(), "DEST");
  EXPECT_TRUE(frame.routes[2].indirect);
  EXPECT_EQ(frame.routes[2].cost, 42u);
  EXPECT_EQ(frame.routes[3].Call(), "DB0TOD");
  EXPECT_EQ(frame.routes[3].ssidLow, 0);
  EXPECT_EQ(frame.routes[3].ssidHigh, 13);
  EXPECT_EQ(frame.routes[3].cost, 23u);

  // A '-' before the CR withdraws every record of the frame, whatever its cost says.
  const FlexNetFrame withdrawal = Decode("3NODEC 0060000 DEST  0012 -\r");
  ASSERT_TRUE(withdrawal.complete);
  EXPECT_TRUE(withdrawal.withdrawn);
  ASSERT_EQ(withdrawal.routeCount, 2u);
  EXPECT_EQ(withdrawal.routes[1].cost, kFlexNetUnreachable);

  // The records before a broken one are kept.
  const FlexNetFrame broken = Decode("3NODEB 223 NODEC 0x17 \r");
  EXPECT_FALSE(broken.complete);
  EXPECT_EQ(broken.routeCount, 1u);
}

TEST(FlexNetTest, AFrameFullOfRecordsKeepsWhatFits) {
  std::string records = "3";
  for (int i = 0; i < 60; ++i) records += "DB0AAA001 ";
  records += "\r";
  const FlexNetFrame frame = Decode(records);
  EXPECT_EQ(frame.routeCount, FlexNetFrame::kMaxRoutes);
  EXPECT_FALSE(frame.complete);
}

TEST(FlexNetTest, PathRequestAndReply) {
  const FlexNetFrame request = Decode("6!   12NODEA NODEB DEST");
  EXPECT_EQ(request.hop, 1);
  EXPECT_EQ(request.query, 12u);
  EXPECT_FALSE(request.trace);
  ASSERT_EQ(request.pathCount, 3u);
  EXPECT_EQ(request.path[0].Chars(), "NODEA");
  EXPECT_EQ(request.path[2].Chars(), "DEST");

  // Bit 0x40 of the query's first byte marks a trace.
  const FlexNetFrame traced = Decode("7\"`   7NODEA NODEB-2 DEST\r");
  EXPECT_EQ(traced.kind, Kind::PathReply);
  EXPECT_EQ(traced.hop, 2);
  EXPECT_TRUE(traced.trace);
  EXPECT_EQ(traced.query, 7u);
  ASSERT_EQ(traced.pathCount, 3u);
  EXPECT_EQ(traced.path[1].Chars(), "NODEB-2");
}

class FlexNetDisplayTest : public DecodeTest {};

TEST_F(FlexNetDisplayTest, TheScreenShowsFlexNetAsText) {
  // The keep-alive stays what it was: its bytes as text, on one line.
  const std::string keepAlive = "2" + std::string(240, ' ');
  DispatchInfo(ctx, 0xCE, View(keepAlive));
  EXPECT_EQ(Written(), keepAlive);
}

}  // namespace
}  // namespace qw
