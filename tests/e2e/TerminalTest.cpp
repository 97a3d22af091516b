// The real program in a real terminal: tmux runs it full screen, the test sends keys and
// reads the screen back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/TerminalPalette.h"
#include "testsupport/CaptureFile.h"
#include "testsupport/Process.h"
#include "testsupport/RawAx25Frame.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tmux.h"

namespace qw::test {
namespace {

// Each test has a working directory of its own and a tmux server on it.
class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  }
  TempDir work;
  Tmux tmux{work.Path()};
};

TEST_F(Terminal, DemoScrollsKeysChangeTheStatusAndEscEndsWithTheScreenKept) {
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source demo --rate 50"));

  // Frames scroll in the monitor window, the status area shows page 1 with its legend.
  ASSERT_TRUE(tmux.ScreenShows("░░AX25░DB0QWK»")) << tmux.Screen();
  ASSERT_TRUE(tmux.ScreenShows("A=AX25 zeigen(AN) F=Fremd-PID zeigen(AN)")) << tmux.Screen();
  EXPECT_TRUE(tmux.ScreenShows("TAB=Statusanz.wechs. <Leer>,N=Pause  ESC=Ende Quelwick & Rückkehr zu OS/2"));

  tmux.Keys("Tab");
  EXPECT_TRUE(tmux.ScreenShows("Strg+D=Daten suchen(aus) D=Daten-Suchausdruck:\"\"")) << tmux.Screen();
  tmux.Keys("Tab");
  tmux.Keys("Tab");
  EXPECT_TRUE(tmux.ScreenShows(" <-  ->  F5")) << tmux.Screen();
  tmux.Keys("Tab");
  tmux.Keys("A");
  EXPECT_TRUE(tmux.ScreenShows("A=AX25 zeigen(aus)")) << tmux.Screen();

  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
  // The terminal keeps the last screen: the end line and the banner stand in it.
  std::string last = tmux.Screen();
  EXPECT_NE(last.find(" Ende....."), std::string::npos) << last;
  EXPECT_NE(last.find("Quelwick 25.7.96 970328"), std::string::npos) << last;
  EXPECT_NE(ReadFileBytes(work / "Moni.Ini").find("ShowAX=false\r\n"), std::string::npos);
}

TEST_F(Terminal, PauseMessagesAndTheStatisticsListingShowWhileTheyWait) {
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source demo --rate 50"));
  ASSERT_TRUE(tmux.ScreenShows("░░AX25░DB0QWK»")) << tmux.Screen();
  const std::string legend = "TAB=Statusanz.wechs.";

  // The space bar: the message stands in the status area while the frames are held.
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.ScreenShows("(Fortsetzen mit <Leertaste>)")) << tmux.Screen();
  std::string paused = tmux.Screen();
  EXPECT_NE(paused.find("\n  Pause"), std::string::npos) << paused;
  EXPECT_EQ(paused.find(legend), std::string::npos) << paused;
  // Other keys are thrown away; the space bar resumes.
  tmux.Keys("N");
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.ScreenShows(legend)) << tmux.Screen();

  // N: the statistics listing is on the screen while its message waits.
  tmux.Keys("N");
  ASSERT_TRUE(tmux.ScreenShows("------------ Protokoll-Statistik")) << tmux.Screen();
  ASSERT_TRUE(tmux.ScreenShows("(Fortsetzen mit <Leertaste>)")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find(std::string(72, '-')), std::string::npos) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.ScreenShows(legend)) << tmux.Screen();

  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
}

TEST_F(Terminal, TheEndOfTheSourceIsShownAndTheMonitorGoesOnUntilEsc) {
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source demo --once --rate 0"));
  ASSERT_TRUE(tmux.ScreenShows(" Rahmen; ESC=Ende")) << tmux.Screen();
  const std::string ended = tmux.Screen();
  EXPECT_NE(ended.find(" Quelle beendet nach "), std::string::npos) << ended;

  // Keys still work: the status pages and the listing can be read.
  tmux.Keys("Tab");
  ASSERT_TRUE(tmux.ScreenShows("Strg+D=Daten suchen(aus)")) << tmux.Screen();
  tmux.Keys("N");
  ASSERT_TRUE(tmux.ScreenShows("------------ Protokoll-Statistik")) << tmux.Screen();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.ScreenShows("Strg+H=Headersuche(aus)")) << tmux.Screen();
  EXPECT_FALSE(tmux.Dead());

  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
}

TEST_F(Terminal, AWideTerminalGetsAWideMonitorWindowAndEverySizeIsFollowed) {
  std::string text;
  for (char i = 0; i < 11; ++i) text += std::string("Zeile") + static_cast<char>('A' + i) + " ...";
  ASSERT_EQ(text.size(), 110u);
  WriteAx25Capture(work / "long.pcap", {RawFrame("DL1ABC", "QST", {}, text)});
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source pcap:long.pcap", 120, 30));
  ASSERT_TRUE(tmux.ScreenShows(" Rahmen; ESC=Ende")) << tmux.Screen();

  // 120 columns: the 110 characters stand in one row; the status area is laid out for
  // 80 columns at the bottom; the cursor is hidden.
  EXPECT_NE(tmux.Screen().find("\n" + text + "\n"), std::string::npos) << tmux.Screen();
  EXPECT_TRUE(StatusAtTheBottom(tmux, 30)) << tmux.Screen();
  EXPECT_EQ(tmux.Show("#{cursor_flag}"), "0");

  // Smaller than 80x25: the status area stays at the bottom, a hint stands at the top.
  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.ScreenShows(" Fenster zu klein (60x20): Quelwick braucht 80x25")) << tmux.Screen();
  EXPECT_TRUE(StatusAtTheBottom(tmux, 20)) << tmux.Screen();

  // 100x30: the hint is gone, the status at the new bottom, new text wraps at 100.
  tmux.Resize(100, 30);
  EXPECT_TRUE(StatusAtTheBottom(tmux, 30)) << tmux.Screen();
  EXPECT_TRUE(WaitFor([&] { return tmux.Screen().find("Fenster zu klein") == std::string::npos; })) << tmux.Screen();

  // Typing an expression shows the cursor at its end (page 2, its first row is the
  // status area's second: row 28 of 30, 27 counted from 0).
  tmux.Keys("D");
  ASSERT_TRUE(tmux.ScreenShows("D=Daten-Suchausdruck:\"\"")) << tmux.Screen();
  ASSERT_TRUE(WaitFor([&] { return tmux.Show("#{cursor_flag}") == "1"; }));
  const std::vector<std::string> rows = tmux.Rows();
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(tmux.Show("#{cursor_y}"), "27");
  EXPECT_EQ(tmux.Show("#{cursor_x}"), std::to_string(rows[27].find(":\"\"") + 2)) << rows[27];
  tmux.Keys("Enter");
  EXPECT_TRUE(WaitFor([&] { return tmux.Show("#{cursor_flag}") == "0"; }));

  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
}

TEST_F(Terminal, WithTheXtermPaletteTheStatusRowsAndMessagesRead) {
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source demo --rate 50"));
  ASSERT_TRUE(StatusAtTheBottom(tmux, 25)) << tmux.Screen();
  // Every colour on the screen is one of the fixed 256 (never 30-37, 40-47, 90-97: the
  // user's own palette), and each status row's text reads at least 3:1.
  auto expectReadable = [&](int from, int to) {
    const std::vector<std::string> rows = tmux.ColouredRows();
    ASSERT_EQ(rows.size(), 25u);
    for (int r = from; r <= to; ++r) {
      const auto [fg, bg] = LeadingColours(rows[static_cast<std::size_t>(r - 1)]);
      ASSERT_GE(fg, 16) << rows[static_cast<std::size_t>(r - 1)];
      ASSERT_GE(bg, 16) << rows[static_cast<std::size_t>(r - 1)];
      EXPECT_GE(ContrastRatio(XtermColour(fg), XtermColour(bg)), 3.0) << "row " << r << ": " << fg << " on " << bg;
    }
    for (const std::string& row : rows) EXPECT_EQ(row.find("\x1b[3"), row.find("\x1b[38;5;")) << row;
  };
  expectReadable(22, 25);
  // The pause message (yellow on cyan) and its blinking second row.
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.ScreenShows("(Fortsetzen mit <Leertaste>)")) << tmux.Screen();
  expectReadable(22, 22);
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
}

// The feed serving FlexPacket/2 (no arguments) or GP/2 in one of its formats.
struct FeedCase {
  const char* name;
  std::vector<std::string> args;
  const char* lastPipe;  // the pipe the feed makes last
  const char* attached;  // what the monitor writes once attached
};

class TerminalReattach : public ::testing::TestWithParam<FeedCase> {};

TEST_P(TerminalReattach, AStoppedFeedIsToldAndAttachedAgainWhenItIsBack) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  const FeedCase& c = GetParam();
  TempDir work;
  const std::string pipes = work / "pipes";
  std::vector<std::string> argv = {BinDir() + "/quelwick-feed", "--rate", "2", "--loop"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  auto startFeed = [&] {
    auto feed = std::make_unique<BackgroundProcess>(ProcessSpec{argv, work.Path(), {{"QUELWICK_PIPE_DIR", pipes}}});
    EXPECT_TRUE(WaitFor([&] { return FileExists(pipes + c.lastPipe); }));
    return feed;
  };
  auto feed = startFeed();
  Tmux tmux(work.Path());
  ASSERT_TRUE(tmux.Start("env QUELWICK_PIPE_DIR=" + pipes + " " + BinDir() + "/quelwick"));
  ASSERT_TRUE(tmux.ScreenShows(c.attached)) << tmux.Screen();
  ASSERT_TRUE(tmux.ScreenShows("░░AX25░")) << tmux.Screen();

  // The feed stops: the error and the next try are told, the monitor goes on.
  EXPECT_EQ(feed->Stop(), 0);
  feed.reset();
  ASSERT_TRUE(tmux.ScreenShows("Fehler: Pipe wurde vom Server (GP/2 bzw. FlexPacket/2) abgehängt")) << tmux.Screen();
  const std::string retry = std::string(" ") + c.name + ": neuer Versuch in 1 s";
  ASSERT_TRUE(tmux.ScreenShows(retry)) << tmux.Screen();
  ASSERT_TRUE(tmux.ScreenShows(std::string(" ") + c.name + ": nicht gefunden, neuer Versuch in 2 s")) << tmux.Screen();
  EXPECT_FALSE(tmux.Dead());
  tmux.Keys("Tab");
  EXPECT_TRUE(tmux.ScreenShows("Strg+D=Daten suchen(aus)")) << tmux.Screen();

  // Back: attached again, frames come.
  feed = startFeed();
  ASSERT_TRUE(WaitFor([&] {
    const std::string shown = tmux.Screen();
    const std::size_t told = shown.rfind(std::string(" ") + c.name + ": nicht gefunden");
    const std::size_t again = told == std::string::npos ? told : shown.find(c.attached, told);
    return again != std::string::npos && shown.find("░░AX25░", again) != std::string::npos;
  })) << tmux.Screen();

  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, TerminalReattach,
    ::testing::Values(
        FeedCase{"FlexPacket/2", {}, "/MON", " An FlexPacket/2-Pipe angeschlossen"},
        FeedCase{"GP/2", {"--gp2", "1"}, "/GP/MONITOR/DATA", " GP/2-Monitor (quelwick-feed): Monitor-Pipes bereit"},
        FeedCase{"GP/2", {"--gp2", "2"}, "/GP/MONITOR/DATA", " GP/2-Monitor (quelwick-feed): Monitor-Pipes bereit"}),
    [](const ::testing::TestParamInfo<FeedCase>& p) {
      return p.index == 0 ? std::string("FlexPacket") : "Gp2Format" + p.param.args[1];
    });

TEST_F(Terminal, ACaptureCutShortFailsAlsoWhenEscEndsTheMonitorLater) {
  ProcessResult made =
      RunProcess({{BinDir() + "/quelwick", "--source", "demo", "--once", "--rate", "0", "--pcap-out", "demo.pcap"},
                  work.Path(),
                  {},
                  ""});
  ASSERT_EQ(made.exitCode, 0);
  const std::string pcap = ReadFileBytes(work / "demo.pcap");
  std::ofstream(work / "cut.pcap", std::ios::binary) << pcap.substr(0, pcap.size() - 3);
  ASSERT_TRUE(tmux.Start("sh -c '" + BinDir() + "/quelwick --source pcap:cut.pcap --rate 0; echo $? > rc'"));
  ASSERT_TRUE(tmux.ScreenShows(" Rahmen; ESC=Ende")) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find(" pcap cut.pcap: "), std::string::npos) << tmux.Screen();
  tmux.Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return ReadFileBytes(work / "rc") == "1\n"; })) << ReadFileBytes(work / "rc");
}

}  // namespace
}  // namespace qw::test

namespace qw::test {
namespace {

// The heard list's window in place of the monitor window, at 80 and at 132 columns: L
// opens it, O changes its order, Esc gives the monitor window back without ending.
class HeardWindowInTerminal : public ::testing::TestWithParam<int> {};

TEST_P(HeardWindowInTerminal, OpensSortsAndGivesTheMonitorWindowBack) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  const int columns = GetParam();
  TempDir work;
  Tmux tmux(work.Path());
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source demo --rate 50", columns));
  ASSERT_TRUE(tmux.ScreenShows("AX25░DB0QWK"));
  tmux.Keys("l");
  ASSERT_TRUE(tmux.ScreenShows("Gehörte Stationen:")) << tmux.Screen();
  ASSERT_TRUE(tmux.ScreenShows("Sortiert nach letztem Hören"));
  const std::vector<std::string> rows = tmux.Rows();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[1].rfind("Rufzeichen P zuletzt", 0), 0u) << tmux.Screen();
  EXPECT_EQ(rows[1].find("PIDs") != std::string::npos, columns >= 132) << rows[1];
  EXPECT_TRUE(tmux.ScreenShows("DB0QWK "));
  EXPECT_TRUE(tmux.ScreenShows("Kanal, letzte 60 min:"));
  // The status area stays.
  EXPECT_TRUE(StatusAtTheBottom(tmux, 25));

  tmux.Keys("o");
  EXPECT_TRUE(tmux.ScreenShows("Sortiert nach den meisten Rahmen")) << tmux.Screen();
  tmux.Keys("Escape");
  EXPECT_TRUE(WaitFor([&] { return tmux.Screen().find("Rufzeichen P zuletzt") == std::string::npos; }))
      << tmux.Screen();
  EXPECT_TRUE(tmux.ScreenShows("░░AX25░"));
  EXPECT_FALSE(tmux.Dead()) << "Esc closed the window, not the program";
  tmux.Keys("Escape");
  EXPECT_TRUE(WaitFor([&] { return tmux.Dead(); }));
}

INSTANTIATE_TEST_SUITE_P(Widths, HeardWindowInTerminal, ::testing::Values(80, 132));

}  // namespace
}  // namespace qw::test
