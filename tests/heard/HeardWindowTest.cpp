// The heard-list window on the cell grid: it stands in place of the monitor window while
// open, frames written meanwhile land in the monitor window underneath, the order key
// and scrolling, and the width of a wider screen.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "heard/HeardWindow.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

std::string RowText(const Vio& vio, int row) {
  std::string text;
  for (int c = 1; c <= vio.Columns(); ++c) text += static_cast<char>(vio.At(row, c).ch);
  return text;
}

FrameRecord Frame(std::string_view from, int frames, int seconds) {
  FrameRecord f;
  f.fromCall.Assign(from);
  f.controlKnown = true;
  f.type = Ax25FrameType::UI;
  f.pid = 0xF0;
  f.infoLength = static_cast<std::uint16_t>(frames);
  f.received = ReceptionTime(std::chrono::seconds(1'800'000'000 + seconds));
  return f;
}

struct Rig {
  explicit Rig(int columns = 80) : vio(25, columns), out(vio) {
    out.SelectMonitorWindow(settings.Farbe_Moni_Default);
    for (int i = 0; i < 3; ++i) list.Hear(Frame("DK5ZB", 5, 10 + i));
    list.Hear(Frame("DL1QW-7", 5, 20));
    for (int i = 0; i < 40; ++i) list.Hear(Frame("N" + std::to_string(i), 1, 30 + i));
    for (int i = 0; i < 40; ++i) load.Add(ReceptionTime(std::chrono::seconds(1'800'000'000 + i * 60)), 50);
  }
  Settings settings;
  Vio vio;
  ConsoleOutput out;
  HeardList list;
  ChannelLoad load;
};

TEST(HeardWindow, TakesTheMonitorWindowsPlaceAndGivesItBack) {
  Rig rig;
  rig.out.WriteLine("fm DL1QW to CQ ctl UI^ pid F0");
  HeardWindow window(rig.list, rig.load, rig.out, rig.settings);
  window.ToggleHeardWindow();
  ASSERT_TRUE(window.HeardWindowOpen());
  EXPECT_NE(RowText(rig.vio, 1).find("Geh\x94rte Stationen: 42"), std::string::npos) << RowText(rig.vio, 1);
  EXPECT_EQ(RowText(rig.vio, 2).substr(0, 10), "Rufzeichen");
  EXPECT_EQ(RowText(rig.vio, 3).substr(0, 4), "N39 ");  // last heard first
  // The load's figures and its chart at the bottom of the monitor rows.
  EXPECT_NE(RowText(rig.vio, 20).find("letzte 60 min: 40 Rahmen, 2000 Bytes"), std::string::npos)
      << RowText(rig.vio, 20);
  EXPECT_NE(RowText(rig.vio, 21).find("\xDB\xDB\xDB"), std::string::npos);  // 40 equal minutes at full height
  // The status rows stay the console's own.
  EXPECT_EQ(window.Grid().Rows(), 21);
  EXPECT_EQ(rig.vio.Overlay(), &window.Grid());

  // Frames go on arriving underneath.
  rig.out.WriteLine("fm DK5ZB to CQ ctl UI^ pid F0");
  EXPECT_EQ(RowText(rig.vio, 2).substr(0, 10), "Rufzeichen");

  window.SwitchHeardOrder();
  EXPECT_EQ(RowText(rig.vio, 3).substr(0, 6), "DK5ZB ");  // most frames first
  window.ScrollHeard(HeardView::Scroll::Down);
  EXPECT_EQ(RowText(rig.vio, 3).substr(0, 4), "N39 ");  // ties of one frame by last heard
  window.ScrollHeard(HeardView::Scroll::Bottom);
  window.ScrollHeard(HeardView::Scroll::Down);  // no further than the last row
  EXPECT_EQ(RowText(rig.vio, 19).substr(0, 8), "DL1QW-7 ");
  window.ScrollHeard(HeardView::Scroll::Top);
  EXPECT_EQ(RowText(rig.vio, 3).substr(0, 6), "DK5ZB ");

  window.CloseHeardWindow();
  EXPECT_EQ(rig.vio.Overlay(), nullptr);
  EXPECT_EQ(RowText(rig.vio, 1).substr(0, 29), "fm DL1QW to CQ ctl UI^ pid F0");
  EXPECT_EQ(RowText(rig.vio, 2).substr(0, 29), "fm DK5ZB to CQ ctl UI^ pid F0");
}

TEST(HeardWindow, UsesTheWidthOfAWiderScreen) {
  Rig rig(132);
  HeardWindow window(rig.list, rig.load, rig.out, rig.settings);
  window.ToggleHeardWindow();
  EXPECT_EQ(window.Grid().Columns(), 132);
  EXPECT_NE(RowText(rig.vio, 2).find("PIDs"), std::string::npos);
  EXPECT_NE(RowText(rig.vio, 3).find("F0"), std::string::npos) << RowText(rig.vio, 3);
}

// The window's rows are whole at every width: the channel's figures keep the share of
// the channel (fewer words where the row is short), 132 columns show the device, and the
// title tells which rows of a longer list are shown.
TEST(HeardWindow, RowsFitEveryWidthAndTheTitleTellsThePosition) {
  for (const int columns : {80, 100, 132}) {
    Rig rig(columns);
    AprsResult aprs;
    aprs.device.Assign("Yaesu FTM-400DR");
    aprs.symbolTable = '/';
    aprs.symbolCode = '>';
    rig.list.Hear(Frame("DB0ZZZ", 1, 100), &aprs);
    HeardWindow window(rig.list, rig.load, rig.out, rig.settings);
    window.ToggleHeardWindow();
    const std::string figures = RowText(rig.vio, 20);
    const std::size_t share = figures.find("belegt ");
    ASSERT_NE(share, std::string::npos) << figures;
    EXPECT_NE(figures.find(" %", share), std::string::npos) << figures;
    EXPECT_EQ(figures.back(), ' ') << "nothing cut off at the edge: " << figures;
    EXPECT_EQ(RowText(rig.vio, 3).find("DB0ZZZ"), 0u);
    if (columns >= 132) {
      EXPECT_NE(RowText(rig.vio, 3).find("Yaesu FTM-400DR"), std::string::npos) << RowText(rig.vio, 3);
    }
    // 43 stations in 17 rows: the rows shown, also after scrolling.
    EXPECT_NE(RowText(rig.vio, 1).find("Geh\x94rte Stationen: 43, gezeigt 1-17"), std::string::npos)
        << RowText(rig.vio, 1);
    window.ScrollHeard(HeardView::Scroll::Bottom);
    EXPECT_NE(RowText(rig.vio, 1).find("43, gezeigt 27-43"), std::string::npos) << RowText(rig.vio, 1);
    EXPECT_EQ(RowText(rig.vio, 1).back(), ' ') << RowText(rig.vio, 1);
  }
}

}  // namespace
}  // namespace qw
