#include "decode/Dispatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "DecodeFixture.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

using DispatchInfoTest = DecodeTest;

TEST_F(DispatchInfoTest, TextPidBreaksLinesAfterCrLf) {
  DispatchInfo(ctx, 0xF0, View("ab\r\ncd"));
  EXPECT_EQ(Written(),
            "ab\xFE"
            "J\r\ncd");
}

TEST_F(DispatchInfoTest, FlexNetAndUnlistedPidsShowTextOnOneLine) {
  for (std::uint8_t pid : {std::uint8_t{0xCE}, std::uint8_t{0x01}, std::uint8_t{0xC4}, std::uint8_t{0xFF}}) {
    console.ClearCapture();
    DispatchInfo(ctx, pid, View("ab\r\ncd"));
    EXPECT_EQ(Written(),
              "ab\xFE"
              "Jcd")
        << "pid " << int{pid};
  }
}

TEST_F(DispatchInfoTest, SegmentPidGoesToTheSegmentDisplay) {
  DispatchInfo(ctx, 0x08,
               View("\x01"
                    "x"));
  EXPECT_EQ(Written(), std::string("░░AX25-Segment░░ 1 remaining segments\r\nx"_cp));
}

TEST_F(DispatchInfoTest, EveryPidCopesWithEmptyAndOneByteFields) {
  // Each decoder must stay inside what it is given, whatever the PID.
  for (int pid = 0; pid < 256; ++pid) {
    DispatchInfo(ctx, static_cast<std::uint8_t>(pid), ByteView());
    DispatchInfo(ctx, static_cast<std::uint8_t>(pid), View("\xFF"));
    EXPECT_EQ(ctx.nesting, 0);
  }
}

}  // namespace
}  // namespace qw
