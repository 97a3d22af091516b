// Colours in a real terminal, read back from tmux with their SGR sequences: on 8, 16 and
// 256 colours (TERM xterm, screen, linux, xterm-16color, tmux's own) every character on
// the screen - status pages, the search field being typed, the pause message, the
// listing of key N - reads at least 4.5:1 in the palette of that terminal (xterm's, or
// the Linux console's for TERM=linux); with NO_COLOR there are no colours at all.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/TerminalPalette.h"
#include "testsupport/Process.h"
#include "testsupport/ScreenCells.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tmux.h"

namespace qw::test {
namespace {

struct ColourCase {
  const char* term;  // empty: tmux's own, 256 colours
  TerminalPaletteKind palette;
};

class TerminalColours : public ::testing::TestWithParam<ColourCase> {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  }
  Rgb Colour(int number) const {
    if (number < 16) return PaletteColours(GetParam().palette)[static_cast<std::size_t>(number)];
    return XtermColour(number);
  }
  // Every character that is not a blank reads at least 4.5:1.
  void ExpectEveryCharacterReads(Tmux& tmux, const std::string& when) {
    const std::vector<std::string> rows = tmux.ColouredRows();
    ASSERT_EQ(rows.size(), 25u);
    ScreenReader reader;
    const std::vector<std::vector<ShownCell>> cells = reader.Read(rows);
    EXPECT_TRUE(reader.SawColour()) << when;
    for (std::size_t r = 0; r < cells.size(); ++r) {
      for (std::size_t c = 0; c < cells[r].size(); ++c) {
        const ShownCell& cell = cells[r][c];
        if (cell.ch == ' ') continue;
        int fg = cell.foreground < 0 ? 7 : cell.foreground;
        int bg = cell.background < 0 ? 0 : cell.background;
        if (cell.bold && fg < 8) fg += 8;  // a bright colour, in xterm and the console alike
        if (cell.reverse) std::swap(fg, bg);
        const double ratio = ContrastRatio(Colour(fg), Colour(bg));
        ASSERT_GE(ratio, 4.5) << when << ": row " << r + 1 << " column " << c + 1 << ", colour " << fg << " on " << bg
                              << ":\n"
                              << tmux.Screen();
      }
    }
  }
};

TEST_P(TerminalColours, EveryRowReadsInTheTerminalsOwnPalette) {
  TempDir work;
  Tmux tmux(work.Path(), GetParam().term);
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source demo --rate 50"));
  ASSERT_TRUE(StatusAtTheBottom(tmux, 25)) << tmux.Screen();
  ASSERT_TRUE(tmux.ScreenShows("░░AX25░")) << tmux.Screen();
  ExpectEveryCharacterReads(tmux, "page 1");
  tmux.Keys("D");
  ASSERT_TRUE(tmux.ScreenShows("D=Daten-Suchausdruck:")) << tmux.Screen();
  tmux.Literal("xy");
  ASSERT_TRUE(tmux.ScreenShows("Daten-Suchausdruck:\"xy\"")) << tmux.Screen();
  ExpectEveryCharacterReads(tmux, "page 2, typing");
  tmux.Keys("Enter");
  tmux.Keys("Tab");
  tmux.Keys("Tab");
  ASSERT_TRUE(tmux.ScreenShows(" <-  ->  F5")) << tmux.Screen();
  ExpectEveryCharacterReads(tmux, "page 4");
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.ScreenShows("(Fortsetzen mit <Leertaste>)")) << tmux.Screen();
  ExpectEveryCharacterReads(tmux, "pause");
  tmux.Keys("Space");
  tmux.Keys("N");
  ASSERT_TRUE(tmux.ScreenShows("------------ Protokoll-Statistik")) << tmux.Screen();
  ExpectEveryCharacterReads(tmux, "listing");
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalColours,
                         ::testing::Values(ColourCase{"xterm", TerminalPaletteKind::Xterm},
                                           ColourCase{"screen", TerminalPaletteKind::Xterm},
                                           ColourCase{"linux", TerminalPaletteKind::LinuxConsole},
                                           ColourCase{"xterm-16color", TerminalPaletteKind::Xterm},
                                           ColourCase{"", TerminalPaletteKind::Xterm}),
                         [](const ::testing::TestParamInfo<ColourCase>& p) {
                           std::string name = *p.param.term == '\0' ? "tmux256" : p.param.term;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// NO_COLOR: no colour at all, the marks (bold, reverse video) and the layout as they are.
TEST(TerminalNoColour, NoColorShowsNoColoursAndTheSameLayout) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TempDir work;
  Tmux tmux(work.Path());
  ASSERT_TRUE(tmux.Start("env NO_COLOR=1 " + BinDir() + "/quelwick --source demo --rate 50"));
  ASSERT_TRUE(StatusAtTheBottom(tmux, 25)) << tmux.Screen();
  ASSERT_TRUE(tmux.ScreenShows("░░AX25░")) << tmux.Screen();
  ASSERT_TRUE(tmux.ScreenShows("A=AX25 zeigen(AN) F=Fremd-PID zeigen(AN)")) << tmux.Screen();
  ScreenReader reader;
  const std::vector<std::vector<ShownCell>> cells = reader.Read(tmux.ColouredRows());
  EXPECT_FALSE(reader.SawColour());
  ASSERT_EQ(cells.size(), 25u);
  // The status area (a coloured background) in reverse video.
  EXPECT_TRUE(cells[21][0].reverse);
  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
}

}  // namespace
}  // namespace qw::test
