// The settings' default colours on a terminal that can choose its colours: each reads.

#include <gtest/gtest.h>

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
    EXPECT_GE(ContrastRatio(XtermColour(fg), XtermColour(bg)), 3.0) << int(attr);
  }
  // Brown on light grey (status page 1, 1.98:1 as the nearest colours) was moved; a
  // pair that reads already keeps its nearest colours, and so does any other pair.
  const ColourPair page1 = NearestColourPair(6, 7);
  EXPECT_NE(ColourPair(scheme.Style(0x76).foreground, scheme.Style(0x76).background), page1);
  EXPECT_EQ(scheme.Style(0x1B).foreground, 87);
  EXPECT_EQ(scheme.Style(0x1B).background, 19);
  EXPECT_EQ(scheme.Style(0x75).foreground, 127);
  // On sixteen colours the terminal's palette decides; nothing changes.
  TerminalScheme sixteen(TerminalColours::Sixteen);
  EXPECT_FALSE(sixteen.MakeReadable(0x76));
}

}  // namespace
}  // namespace qw
