// Keys while the monitor waits, in a real terminal: Esc, X and Ctrl+C end the program
// from a pause and from a page of the N listing as anywhere else; the space bar alone
// resumes; a listing's page says that it is one, and one space too many after the
// listing starts no pause. While a search expression is typed, only its field stands
// in the input colour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/Process.h"
#include "testsupport/ScreenCells.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tmux.h"

namespace qw::test {
namespace {

const std::string kLegend = "TAB=Statusanz.wechs.";
const std::string kWaiting = "(Fortsetzen mit <Leertaste>)";

struct EndCase {
  const char* key;       // as tmux names it
  const char* waitWith;  // "Space": a pause; "N": the listing
};

class WaitingKeys : public ::testing::TestWithParam<EndCase> {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  }
  TempDir work;
  Tmux tmux{work.Path()};
};

TEST_P(WaitingKeys, EndTheProgramFromAPauseOrAListing) {
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source demo --rate 50"));
  ASSERT_TRUE(tmux.ScreenShows("░░AX25░")) << tmux.Screen();
  ASSERT_TRUE(StatusAtTheBottom(tmux, 25)) << tmux.Screen();
  tmux.Keys(GetParam().waitWith);
  ASSERT_TRUE(tmux.ScreenShows(kWaiting)) << tmux.Screen();
  // Another key is thrown away; the wait goes on.
  tmux.Keys("a");
  tmux.Keys(GetParam().key);
  ASSERT_TRUE(WaitFor([&] { return tmux.Dead(); })) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find(" Ende....."), std::string::npos) << tmux.Screen();
  EXPECT_NE(ReadFileBytes(work / "Moni.Ini").find("ShowAX=true"), std::string::npos) << "the end hooks ran";
}

INSTANTIATE_TEST_SUITE_P(Keys, WaitingKeys,
                         ::testing::Values(EndCase{"Escape", "Space"}, EndCase{"X", "Space"}, EndCase{"C-c", "Space"},
                                           EndCase{"Escape", "N"}, EndCase{"x", "N"}, EndCase{"C-c", "N"}),
                         [](const ::testing::TestParamInfo<EndCase>& p) {
                           const std::string key = p.param.key;
                           return (key == "C-c" ? std::string("CtrlC") : key) +
                                  (std::string(p.param.waitWith) == "N" ? "InTheListing" : "InAPause");
                         });

class Waiting : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  }
  TempDir work;
  Tmux tmux{work.Path()};
};

TEST_F(Waiting, AListingSaysSoAndOneSpaceTooManyStartsNoPause) {
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source demo --rate 50"));
  ASSERT_TRUE(StatusAtTheBottom(tmux, 25)) << tmux.Screen();
  tmux.Keys("N");
  ASSERT_TRUE(tmux.ScreenShows("------------ Protokoll-Statistik")) << tmux.Screen();
  ASSERT_TRUE(tmux.ScreenShows(kWaiting)) << tmux.Screen();
  std::vector<std::string> rows = tmux.Rows();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[21], "  Liste") << tmux.Screen();
  // The space that ends the listing and one more, typed at once.
  tmux.Keys("Space");
  tmux.Keys("Space");
  ASSERT_TRUE(StatusAtTheBottom(tmux, 25)) << tmux.Screen();
  // No pause holds the keys: Tab brings page 2 up.
  tmux.Keys("Tab");
  ASSERT_TRUE(tmux.ScreenShows("Strg+D=Daten suchen(aus)")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("  Pause"), std::string::npos) << tmux.Screen();
  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
}

// The input colour (white on cyan, 63) on the field typed into only: its text's
// background differs from the page's light grey; the other field's does not.
TEST_F(Waiting, OnlyTheFieldTypedIntoIsHighlighted) {
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source demo --rate 50"));
  ASSERT_TRUE(StatusAtTheBottom(tmux, 25)) << tmux.Screen();
  for (const char* key : {"D", "H"}) {
    tmux.Keys(key);
    ASSERT_TRUE(WaitFor([&] { return tmux.Show("#{cursor_flag}") == "1"; }));
    const std::vector<std::string> plain = tmux.Rows();
    ScreenReader reader;
    const std::vector<std::vector<ShownCell>> cells = reader.Read(tmux.ColouredRows());
    ASSERT_EQ(cells.size(), 25u);
    const std::size_t data = plain[22].find("Daten-Suchausdruck");
    const std::size_t header = plain[23].find("Headerausdruck");
    ASSERT_NE(data, std::string::npos) << tmux.Screen();
    ASSERT_NE(header, std::string::npos) << tmux.Screen();
    const int page = cells[22][0].background;
    const bool dataTyped = std::string(key) == "D";
    EXPECT_EQ(cells[22][data].background != page, dataTyped) << key;
    EXPECT_EQ(cells[23][header].background != page, !dataTyped) << key;
    tmux.Keys("Enter");
    ASSERT_TRUE(WaitFor([&] { return tmux.Show("#{cursor_flag}") == "0"; }));
  }
  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
}

}  // namespace
}  // namespace qw::test
