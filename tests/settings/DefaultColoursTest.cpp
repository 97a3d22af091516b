// The settings' default colours on a terminal that can choose its colours: each reads.

#include <gtest/gtest.h>

#include <array>

#include "platform/TerminalPalette.h"
#include "platform/TerminalStyle.h"
#include "settings/Settings.h"
#include "settings/SettingsTable.h"

namespace qw {
namespace {

TEST(SettingsTable, EveryDefaultColourReadsOnATerminalOf256Colours) {
  TerminalScheme scheme(TerminalColours::TwoFiftySix);
  const std::vector<std::uint8_t> colours = DefaultColours();
  EXPECT_EQ(colours.front(), Settings{}.Farbe_DOS);
  for (std::uint8_t attr : colours) {
    scheme.MakeReadable(attr);
    const CellStyle style = scheme.Style(attr);
    int fg = 0, bg = 0;
    scheme.PairColours(style.pair, fg, bg);
    EXPECT_EQ(fg, style.foreground);
    EXPECT_EQ(bg, style.background);
    EXPECT_GE(ContrastRatio(XtermColour(fg), XtermColour(bg)), 4.5) << int(attr);
  }
  // Brown on light grey (status page 1, 1.98:1 as the nearest colours) was moved; a
  // pair that reads already keeps its nearest colours, and so does any other pair.
  const ColourPair page1 = NearestColourPair(6, 7);
  EXPECT_NE(ColourPair(scheme.Style(0x76).foreground, scheme.Style(0x76).background), page1);
  EXPECT_EQ(scheme.Style(0x1B).foreground, 87);
  EXPECT_EQ(scheme.Style(0x1B).background, 19);
  EXPECT_EQ(scheme.Style(0x75).foreground, 127);
}

// On 8 and 16 colours the terminal's own palette decides what a colour number looks
// like: in xterm's and in the Linux console's, every default colour reads at least
// 4.5:1 once made readable, and one that reads already is left as it is.
TEST(SettingsTable, EveryDefaultColourReadsInTheTerminalsOwnPalette) {
  for (const TerminalColours colours : {TerminalColours::Eight, TerminalColours::Sixteen}) {
    for (const TerminalPaletteKind palette : {TerminalPaletteKind::Xterm, TerminalPaletteKind::LinuxConsole}) {
      TerminalScheme scheme(colours, palette);
      for (std::uint8_t attr : DefaultColours()) {
        const CellStyle before = scheme.Style(attr);
        const int shownBefore = before.foreground + (before.bold && colours == TerminalColours::Eight ? 8 : 0);
        const bool changed = scheme.MakeReadable(attr);
        const CellStyle style = scheme.Style(attr);
        const int shown = style.foreground + (style.bold && colours == TerminalColours::Eight ? 8 : 0);
        const std::array<Rgb, 16>& rgb = PaletteColours(palette);
        const double before_ratio = ContrastRatio(rgb[shownBefore], rgb[before.background]);
        EXPECT_GE(ContrastRatio(rgb[shown], rgb[style.background]), 4.5)
            << int(attr) << " palette " << int(palette) << " colours " << int(colours);
        EXPECT_EQ(changed, before_ratio < 4.5) << int(attr);
        EXPECT_EQ(style.background, before.background) << "the background stays";
        int fg = 0, bg = 0;
        scheme.PairColours(style.pair, fg, bg);
        EXPECT_EQ(fg, style.foreground) << int(attr);
        EXPECT_EQ(bg, style.background) << int(attr);
      }
    }
  }
  // Status page 1, brown on light grey (1.35:1 in xterm's palette), is black on grey.
  TerminalScheme xterm(TerminalColours::Eight, TerminalPaletteKind::Xterm);
  EXPECT_TRUE(xterm.MakeReadable(0x76));
  EXPECT_EQ(xterm.Style(0x76).foreground, 0);
  EXPECT_FALSE(xterm.Style(0x76).bold);
  // Light cyan on blue reads already.
  EXPECT_FALSE(xterm.MakeReadable(0x1B));
}

}  // namespace
}  // namespace qw
