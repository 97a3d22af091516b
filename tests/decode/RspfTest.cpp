#include "decode/Rspf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IpTestBench.h"
#include "decode/Ip.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

using ShowRspfTest = IpDecodeTest;

TEST_F(ShowRspfTest, NumbersInFourColumnsThenText) {
  // 0x2C starts a new line of numbers; the text shows control characters as marks.
  ShowRspf(ctx, ViewOf({1, 2, 0x2C, 200, 65}));
  EXPECT_EQ(Written(),
            "\r\n   1   2\r\n  44 200  65\r\nAB,\xC8"
            "A");
  EXPECT_EQ(console.CellAttr(2, 4), kTextColour);   // numbers: colour on entry
  EXPECT_EQ(console.CellAttr(4, 1), kCtrlColour);   // the mark for 0x01
  EXPECT_EQ(console.CellAttr(4, 3), kOtherColour);  // text
}

TEST_F(ShowRspfTest, ComesBehindItsLabelFromTheIpDisplay) {
  settings.ShowTCPIPHeader = false;
  ShowIp(ctx, ViewOf(Ipv4({.protocol = 73}, {0x2C, 7})));
  EXPECT_EQ(Lines(), (std::vector<std::string>{S("░░IP░░░░░RSPF░"_cp), "", "  44   7", ",G"}));
}

TEST_F(ShowRspfTest, EmptyPayload) {
  ShowRspf(ctx, ByteView());
  EXPECT_EQ(Written(), "\r\n\r\n");
}

}  // namespace
}  // namespace qw
