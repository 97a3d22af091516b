#include "platform/TerminalPalette.h"

#include <gtest/gtest.h>

#include "platform/TerminalStyle.h"

namespace qw {
namespace {

double Contrast(const ColourPair& p) { return ContrastRatio(XtermColour(p.foreground), XtermColour(p.background)); }

TEST(TerminalPalette, EveryVgaColourHasItsNearestFixedIndex) {
  // black, blue, green, cyan, red, magenta, brown, light grey, then the bright ones.
  const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int pc = 0; pc < 16; ++pc)
    EXPECT_EQ(NearestXtermColour(kVgaColours[static_cast<std::size_t>(pc)]), expected[pc]) << pc;
  EXPECT_EQ(XtermColour(16), (Rgb{0, 0, 0}));
  EXPECT_EQ(XtermColour(130), (Rgb{175, 95, 0}));
  EXPECT_EQ(XtermColour(248), (Rgb{168, 168, 168}));
}

TEST(TerminalPalette, ContrastIsTheWcagRatio) {
  EXPECT_DOUBLE_EQ(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio({118, 118, 118}, {118, 118, 118}), 1.0);
  // #767676 on white, the lightest grey that reads 4.5:1.
  EXPECT_NEAR(ContrastRatio({118, 118, 118}, {255, 255, 255}), 4.54, 0.01);
}

TEST(TerminalPalette, PairsThatReadStayAndOthersAreMovedOnlyAsFarAsNeeded) {
  // Light cyan on blue reads: unchanged.
  EXPECT_EQ(ReadableColourPair(11, 1, 3.0), NearestColourPair(11, 1));
  // Brown on light grey (status page 1) reads 1.98:1: moved until it reads 3:1, not much
  // further; one of the two keeps its colour.
  const ColourPair nearest = NearestColourPair(6, 7);
  ASSERT_LT(Contrast(nearest), 3.0);
  const ColourPair readable = ReadableColourPair(6, 7, 3.0);
  EXPECT_GE(Contrast(readable), 3.0);
  EXPECT_LT(Contrast(readable), 4.5);
  EXPECT_TRUE(readable.foreground == nearest.foreground || readable.background == nearest.background);
  // White on cyan: white cannot get lighter, so the cyan gets darker.
  const ColourPair white = ReadableColourPair(15, 3, 3.0);
  EXPECT_EQ(white.foreground, 231);
  EXPECT_GE(Contrast(white), 3.0);
}

}  // namespace
}  // namespace qw
