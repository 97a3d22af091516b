// The real program in a real terminal: tmux runs it full screen, the test sends keys and
// reads the screen back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

class Tmux {
 public:
  explicit Tmux(const std::string& workDir) : socket_("quelwick-test-" + std::to_string(getpid())), work_(workDir) {}
  ~Tmux() { Run({"kill-server"}); }

  bool Start(const std::string& command, int columns = 80, int rows = 25) {
    if (Run({"-f", "/dev/null", "new-session", "-d", "-s", "q", "-x", std::to_string(columns), "-y",
             std::to_string(rows), "-c", work_, command})
            .exitCode != 0)
      return false;
    return Run({"set-option", "-t", "q", "remain-on-exit", "on"}).exitCode == 0;
  }
  std::string Screen() { return Run({"capture-pane", "-p", "-t", "q"}).output; }
  void Keys(const std::string& keys) { Run({"send-keys", "-t", "q", keys}); }
  bool Dead() { return Run({"list-panes", "-t", "q", "-F", "#{pane_dead}"}).output == "1\n"; }
  bool ScreenShows(const std::string& text) {
    return WaitFor([&] { return Screen().find(text) != std::string::npos; });
  }

 private:
  ProcessResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    return RunProcess({args, work_, {{"TERM", "xterm-256color"}}, ""}, std::chrono::seconds(20));
  }
  std::string socket_;
  std::string work_;
};

bool HaveTmux() { return RunProcess({{"tmux", "-V"}}).exitCode == 0; }

TEST(Terminal, DemoScrollsKeysChangeTheStatusAndEscEndsWithTheScreenKept) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TempDir work;
  Tmux tmux(work.Path());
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

  tmux.Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return tmux.Dead(); })) << tmux.Screen();
  // The terminal keeps the last screen: the end line and the banner stand in it.
  std::string last = tmux.Screen();
  EXPECT_NE(last.find(" Ende....."), std::string::npos) << last;
  EXPECT_NE(last.find("Quelwick 25.7.96 970328"), std::string::npos) << last;
  EXPECT_NE(ReadFileBytes(work / "Moni.Ini").find("ShowAX=false\r\n"), std::string::npos);
}

TEST(Terminal, PauseMessagesAndTheStatisticsListingShowWhileTheyWait) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TempDir work;
  Tmux tmux(work.Path());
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

  tmux.Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return tmux.Dead(); })) << tmux.Screen();
}

TEST(Terminal, TheEndOfTheSourceIsShownAndTheMonitorGoesOnUntilEsc) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TempDir work;
  Tmux tmux(work.Path());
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

  tmux.Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return tmux.Dead(); })) << tmux.Screen();
}

}  // namespace
}  // namespace qw::test
