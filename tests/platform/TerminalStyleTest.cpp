#include "platform/TerminalStyle.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qw {
namespace {

struct StyleCase {
  std::uint8_t attr;
  TerminalColours colours;
  CellStyle style;  // pair, foreground, background, bold, blink, reverse
};

class AttrToCurses : public ::testing::TestWithParam<StyleCase> {};

TEST_P(AttrToCurses, MapsColoursPairsAndFlags) {
  const StyleCase& c = GetParam();
  EXPECT_EQ(StyleForAttr(c.attr, c.colours), c.style) << "attr " << int(c.attr);
}

constexpr auto k16 = TerminalColours::Sixteen;
constexpr auto k8 = TerminalColours::Eight;
constexpr auto kMono = TerminalColours::Mono;
constexpr auto k256 = TerminalColours::TwoFiftySix;

INSTANTIATE_TEST_SUITE_P(
    Table, AttrToCurses,
    ::testing::Values(
        // Light grey on black, the PC's normal text, is pair 0; black on black trades with it.
        StyleCase{0x07, k16, {0, 7, 0, false, false, false}}, StyleCase{0x00, k16, {7, 0, 0, false, false, false}},
        // PC blue 1 is curses 4, PC red 4 is curses 1, brown 6 is yellow 3, cyan 3 is 6.
        StyleCase{0x01, k16, {4, 4, 0, false, false, false}}, StyleCase{0x04, k16, {1, 1, 0, false, false, false}},
        StyleCase{0x06, k16, {3, 3, 0, false, false, false}}, StyleCase{0x03, k16, {6, 6, 0, false, false, false}},
        // Farbe_Header_Zusatz 19: light cyan on blue.
        StyleCase{0x13, k16, {4 * 16 + 6, 6, 4, false, false, false}},
        // Yellow (14) on black: bright brown is colour 11 with 16 colours, bold brown with 8.
        StyleCase{0x0E, k16, {11, 11, 0, false, false, false}}, StyleCase{0x0E, k8, {3, 3, 0, true, false, false}},
        // Farbe_Status_Hintergrund 120: dark grey on light grey.
        StyleCase{0x78, k16, {7 * 16 + 8, 8, 7, false, false, false}},
        StyleCase{0x78, k8, {7 * 8 + 0, 0, 7, true, false, false}},
        // Farbe_Pausiere with the blink bit: yellow on cyan, blinking.
        StyleCase{0x3E | 0x80, k16, {6 * 16 + 11, 11, 6, false, true, false}},
        StyleCase{0x3E | 0x80, k8, {6 * 8 + 3, 3, 6, true, true, false}},
        // White on red.
        StyleCase{0x4F, k16, {1 * 16 + 15, 15, 1, false, false, false}},
        // 256 colours: the VGA colours' nearest indices, the pair in the PC's order, no bold.
        StyleCase{0x07, k256, {0, 248, 16, false, false, false}},
        StyleCase{0x3E | 0x80, k256, {3 * 16 + 14, 227, 37, false, true, false}},
        StyleCase{0x78, k256, {7 * 16 + 8, 240, 248, false, false, false}},
        // Without colours: bright is bold, a coloured background reverse video.
        StyleCase{0x0F, kMono, {0, 7, 0, true, false, false}}, StyleCase{0x70, kMono, {0, 7, 0, false, false, true}},
        StyleCase{0x87, kMono, {0, 7, 0, false, true, false}}));

TEST(TerminalStyle, EveryAttributeHasItsOwnPairWithTheRightColours) {
  for (TerminalColours colours : {k8, k16, k256}) {
    std::set<int> pairs;
    for (int attr = 0; attr < 0x80; ++attr) {
      const CellStyle s = StyleForAttr(static_cast<std::uint8_t>(attr), colours);
      ASSERT_GE(s.pair, 0);
      ASSERT_LT(s.pair, PairCount(colours));
      int fg = -1, bg = -1;
      PairColours(s.pair, colours, fg, bg);
      EXPECT_EQ(fg, s.foreground) << attr;
      EXPECT_EQ(bg, s.background) << attr;
      pairs.insert(s.pair);
    }
    // 16 colours: one pair per attribute; 8: bright and normal share a pair.
    EXPECT_EQ(pairs.size(), colours == k8 ? 64u : 128u);
  }
}

TEST(TerminalStyle, ChoosesWhatTheTerminalCanShow) {
  EXPECT_EQ(ChooseTerminalColours(true, 256, 65536), k256);
  EXPECT_EQ(ChooseTerminalColours(true, 256, 128), k256);
  EXPECT_EQ(ChooseTerminalColours(true, 16, 256), k16);
  EXPECT_EQ(ChooseTerminalColours(true, 8, 64), k8);    // screen, linux
  EXPECT_EQ(ChooseTerminalColours(true, 256, 64), k8);  // too few pairs for 16
  EXPECT_EQ(ChooseTerminalColours(true, 8, 16), kMono);
  EXPECT_EQ(ChooseTerminalColours(false, 256, 65536), kMono);
}

TEST(TerminalStyle, SgrSequences) {
  EXPECT_EQ(SgrForStyle(StyleForAttr(0x07, k16), k16), "\x1b[0;37;40m");
  EXPECT_EQ(SgrForStyle(StyleForAttr(0x1E, k16), k16), "\x1b[0;93;44m");
  EXPECT_EQ(SgrForStyle(StyleForAttr(0x1E, k8), k8), "\x1b[0;1;33;44m");
  EXPECT_EQ(SgrForStyle(StyleForAttr(0x1E, k256), k256), "\x1b[0;38;5;227;48;5;19m");
  EXPECT_EQ(SgrForStyle(StyleForAttr(0xBE, k16), k16), "\x1b[0;5;93;46m");
  EXPECT_EQ(SgrForStyle(StyleForAttr(0x70, kMono), kMono), "\x1b[0;7m");
}

}  // namespace
}  // namespace qw
