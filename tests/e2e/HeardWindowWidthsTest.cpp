// The heard list's window in a real terminal at 80x25, 100x30 and 132x43: its rows are
// whole (the channel's line keeps the share of the channel, 132 columns show the symbol
// and the device), and the title says which rows of a longer list are shown.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/CaptureFile.h"
#include "testsupport/Process.h"
#include "testsupport/RawAx25Frame.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tmux.h"

namespace qw::test {
namespace {

struct Size {
  int columns;
  int rows;
};

class HeardWindowWidths : public ::testing::TestWithParam<Size> {};

TEST_P(HeardWindowWidths, RowsAreWholeAndTheTitleTellsThePosition) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  const Size size = GetParam();
  TempDir work;
  // Forty stations, the last an APRS car with Direwolf's destination call.
  std::vector<Bytes> frames;
  for (int i = 0; i < 39; ++i) frames.push_back(RawFrame("DL" + std::to_string(i) + "AB", "CQ", {}, "Hallo\r"));
  frames.push_back(RawFrame("DB0CAR", "APDW16", {}, "!5420.00N/01008.00E>unterwegs"));
  WriteAx25Capture(work / "stations.pcap", frames);
  Tmux tmux(work.Path());
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source pcap:stations.pcap", size.columns, size.rows));
  ASSERT_TRUE(tmux.ScreenShows(" Quelle beendet nach 40 Rahmen")) << tmux.Screen();
  tmux.Keys("l");
  ASSERT_TRUE(tmux.ScreenShows("Gehörte Stationen: 40")) << tmux.Screen();
  const int listRows = size.rows - 4 - 4;
  std::vector<std::string> rows = tmux.Rows();
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(size.rows));
  // The channel's line, the window's last but one: nothing cut at the edge.
  const std::string& channel = rows[static_cast<std::size_t>(size.rows - 4 - 2)];
  EXPECT_NE(channel.find("belegt "), std::string::npos) << channel;
  EXPECT_TRUE(channel.back() == '%' || channel.back() == ')') << channel;
  EXPECT_LT(channel.size(), static_cast<std::size_t>(size.columns)) << channel;
  if (size.columns >= 132) {
    EXPECT_NE(rows[1].find("Symbol / Gerät"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find("DB0CAR"), std::string::npos) << rows[2];
    EXPECT_NE(rows[2].find("Auto / WB2OSZ DireWolf"), std::string::npos) << rows[2];
  }
  // Forty stations in fewer rows: which ones, also after scrolling.
  if (listRows < 40) {
    const std::string shown = "Gehörte Stationen: 40, gezeigt 1-" + std::to_string(listRows);
    EXPECT_NE(rows[0].find(shown), std::string::npos) << rows[0];
    tmux.Keys("Down");
    ASSERT_TRUE(tmux.ScreenShows("Gehörte Stationen: 40, gezeigt 2-" + std::to_string(listRows + 1))) << tmux.Screen();
    tmux.Keys("End");
    ASSERT_TRUE(tmux.ScreenShows("gezeigt " + std::to_string(40 - listRows + 1) + "-40")) << tmux.Screen();
  }
  tmux.Keys("Escape");  // closes the window
  ASSERT_TRUE(WaitFor([&] { return tmux.Screen().find("Rufzeichen P zuletzt") == std::string::npos; }));
  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
}

INSTANTIATE_TEST_SUITE_P(Terminals, HeardWindowWidths, ::testing::Values(Size{80, 25}, Size{100, 30}, Size{132, 43}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                           return std::to_string(p.param.columns) + "x" + std::to_string(p.param.rows);
                         });

}  // namespace
}  // namespace qw::test
