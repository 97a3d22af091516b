#include "decode/Segment.h"

#include <gtest/gtest.h>

#include <string>

#include "DecodeFixture.h"
#include "decode/Dispatch.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

using ShowSegmentTest = DecodeTest;

// (A namespace-scope std::string made from a _cp literal crashes clang 14's constant
// evaluator; the label is kept as a view and made a string where it is used.)
constexpr std::string_view kLabelBytes = "░░AX25-Segment░░ "_cp;

TEST_F(ShowSegmentTest, FirstSegmentDispatchesTheRestWithItsPid) {
  const std::string label(kLabelBytes);
  // An IPv4 header start (version 4, length 5) after segment byte 0x83 and PID 0xCC.
  const std::string rest("\x45\x00\x00\x14\x00\x01\x00\x00\x40\x01\x00\x00\x2C\x00\x00\x01\x2C\x00\x00\x02", 20);
  ShowSegment(ctx, View(std::string("\x83\xCC", 2) + rest));
  const std::string firstLine = label + "First segment; 3 remaining segments\r\n";
  ASSERT_EQ(Written().substr(0, firstLine.size()), firstLine);
  EXPECT_EQ(console.CellAttr(1, 1), kSegmColour);

  // The rest is exactly what the dispatcher shows for PID 0xCC in the data colour.
  MemoryConsole reference;
  reference.Out().SetTextAttr(kOtherColour);
  DecodeContext referenceCtx{reference.Out(), settings};
  DispatchInfo(referenceCtx, 0xCC, View(rest));
  EXPECT_EQ(Written().substr(firstLine.size()), reference.MonitorText());
}

TEST_F(ShowSegmentTest, LaterSegmentShowsTheRestAsBrokenText) {
  const std::string label(kLabelBytes);
  ShowSegment(ctx, View("\x02"
                        "ab\rcd"));
  EXPECT_EQ(Written(), label + "2 remaining segments\r\nab\xFE\r\ncd");
  EXPECT_EQ(console.CellAttr(1, 1), kSegmColour);
  EXPECT_EQ(console.CellAttr(2, 1), kOtherColour);
  EXPECT_EQ(console.CellAttr(2, 3), kCtrlColour);
}

TEST_F(ShowSegmentTest, ShortSegmentsShowWhatIsThere) {
  const std::string label(kLabelBytes);
  struct Case {
    std::string bytes;
    std::string written;
  };
  const Case cases[] = {
      {"", label},
      {"\x85", label + "First segment; 5 remaining segments\r\n"},
      {"\x85\xF0", label + "First segment; 5 remaining segments\r\n"},
      {"\x85\xF0"
       "x",
       label + "First segment; 5 remaining segments\r\nx"},
      {std::string(1, '\0'), label + "0 remaining segments\r\n"},
      {"\x7F", label + "127 remaining segments\r\n"},
  };
  for (const Case& c : cases) {
    console.ClearCapture();
    ShowSegment(ctx, View(c.bytes));
    EXPECT_EQ(Written(), c.written) << "bytes " << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(ShowSegmentTest, NestedFirstSegmentsAreBounded) {
  // Each first segment names PID 0x08 again: a frame of any length must not recurse
  // once per byte pair.
  std::string frame;
  for (int i = 0; i < 30000; ++i) frame += "\x81\x08";
  frame += "end";
  DispatchInfo(ctx, 0x08, View(frame));

  std::size_t shown = 0;
  for (std::size_t at = Written().find("First segment"); at != std::string::npos;
       at = Written().find("First segment", at + 1))
    ++shown;
  EXPECT_GT(shown, 1u);
  EXPECT_LT(shown, 100u);
  // What is left past the depth bound is shown as text (here: too long for it).
  EXPECT_NE(Written().find(" <zu Iang>: "), std::string::npos);
  EXPECT_EQ(ctx.nesting, 0);
}

}  // namespace
}  // namespace qw
