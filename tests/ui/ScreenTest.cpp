#include "ui/Screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "UiRig.h"

namespace qw {
namespace {

using Kind = RecordingSpeaker::Event::Kind;

std::string S(std::string_view bytes) { return std::string(bytes); }

// Attributes of `row`, columns from..to, all equal to `attr`.
void ExpectAttr(const MemoryConsole& console, int row, int from, int to, std::uint8_t attr) {
  for (int c = from; c <= to; ++c) ASSERT_EQ(console.CellAttr(row, c), attr) << "row " << row << " column " << c;
}

class ScreenGeometry : public ::testing::TestWithParam<int> {};

TEST_P(ScreenGeometry, MonitorWindowAboveFourStatusRowsOf79Columns) {
  const int rows = GetParam();
  UiRig rig(rows);
  EXPECT_EQ(rig.screen.ScreenLines(), rows);
  EXPECT_EQ(rig.screen.MonitorHeight(), rows - 4);
  EXPECT_EQ(rig.console.Out().CurrentArea(), ConsoleOutput::Area::Monitor);
  // The monitor window was cleared in Farbe_Moni_Default; the status area in its
  // background colour, column 80 untouched.
  ExpectAttr(rig.console, 1, 1, 80, 15);
  ExpectAttr(rig.console, rows - 4, 1, 80, 15);
  ExpectAttr(rig.console, rows - 3, 1, 79, 120);
  ExpectAttr(rig.console, rows, 1, 79, 120);
  EXPECT_EQ(rig.console.CellAttr(rows - 3, 80), 0x07);
  EXPECT_EQ(rig.console.CellAttr(rows, 80), 0x07);
  // Output that fills the monitor window scrolls it, never into the status area.
  for (int i = 0; i < rows + 5; ++i) rig.console.Out().WriteLine("line " + std::to_string(i));
  EXPECT_EQ(rig.console.RowText(rows - 5), "line " + std::to_string(rows + 4));
  EXPECT_EQ(rig.console.RowText(rows - 4), "");
  EXPECT_EQ(rig.StatusRow(1).substr(0, 2), "T=");
}

TEST_P(ScreenGeometry, Page1ExactCellsAndColours) {
  const int rows = GetParam();
  UiRig rig(rows);
  rig.views.bcFrames = 12;
  rig.views.bcFiles = 3;
  rig.views.mailsDetected = 5;
  rig.views.mailsStored = 2;
  rig.views.openSpies = 4;
  rig.views.replayMode = 2;
  rig.settings.Spy = true;
  rig.screen.DrawStatus();
  const int top = rows - 3;
  const std::string row1 = S("T=Textkörper(AN) R=Broadcast RX(AN,12/3) M=MailSpy(aus,5/2) S=Spy(AN,4)"_cp);
  const std::string row2 = "A=AX25 zeigen(AN) F=Fremd-PID zeigen(AN) J=RR zeigen(aus) C=//Comp(aus)";
  const std::string row3 = S("P=rePlay erzeugen(FremdPID) B=Binärdaten(aus) Q=Piepen(AN) V=Statusmeld.(AN)"_cp);
  const std::string row4 = S("TAB=Statusanz.wechs. <Leer>,N=Pause  ESC=Ende Quelwick & Rückkehr zu OS/2"_cp);
  EXPECT_EQ(rig.console.RowText(top), row1);
  EXPECT_EQ(rig.console.CellByte(top, 8), 0x94);  // ö as one byte
  EXPECT_EQ(rig.console.RowText(top + 1), row2);
  EXPECT_EQ(rig.console.RowText(top + 2), row3);
  EXPECT_EQ(rig.console.RowText(top + 3), row4);
  ExpectAttr(rig.console, top, 1, 79, 120);
  ExpectAttr(rig.console, top + 1, 1, static_cast<int>(row2.size()), 118);
  ExpectAttr(rig.console, top + 1, static_cast<int>(row2.size()) + 1, 79, 120);
  ExpectAttr(rig.console, top + 2, 1, static_cast<int>(row3.size()), 118);
  ExpectAttr(rig.console, top + 3, 1, 79, 120);
  EXPECT_EQ(rig.console.Out().CurrentArea(), ConsoleOutput::Area::Monitor);
  EXPECT_FALSE(rig.screen.Paused());
}

TEST_P(ScreenGeometry, Page2ShowsSearchModesAndExpressions) {
  const int rows = GetParam();
  UiRig rig(rows);
  rig.settings.SuchData = 1;
  rig.settings.SuchDataString = "CQ";
  rig.settings.SuchHeader = 2;
  rig.settings.SuchHeaderString = "DB0";
  rig.screen.SetStatusPage(2);
  rig.screen.DrawStatus();
  const int top = rows - 3;
  const std::string row2 = "Strg+D=Daten suchen(EINSCHL.) D=Daten-Suchausdruck:\"CQ\"";
  const std::string row3 = "Strg+H=Headersuche(AUSSCHL.)  H=Headerausdruck:\"DB0\"";
  EXPECT_EQ(rig.console.RowText(top + 1), row2);
  EXPECT_EQ(rig.console.RowText(top + 2), row3);
  EXPECT_EQ(rig.console.RowText(top + 3).substr(0, 4), "TAB=");
  // Not typing: the fields stand in the page colour, with their two trailing blanks.
  ExpectAttr(rig.console, top + 1, 1, static_cast<int>(row2.size()) + 2, 112);
  ExpectAttr(rig.console, top + 1, static_cast<int>(row2.size()) + 3, 79, 120);

  // Typing: only the field typed into stands in the input colour.
  rig.screen.SetInputActive(true);
  rig.screen.SetInputField(InputField::Data);
  rig.screen.DrawStatus();
  const int field2 = static_cast<int>(std::string("Strg+D=Daten suchen(EINSCHL.) D=").size());
  const int field3 = static_cast<int>(std::string("Strg+H=Headersuche(AUSSCHL.)  H=").size());
  ExpectAttr(rig.console, top + 1, 1, field2, 112);
  ExpectAttr(rig.console, top + 1, field2 + 1, static_cast<int>(row2.size()) + 2, 63);
  ExpectAttr(rig.console, top + 2, 1, static_cast<int>(row3.size()) + 2, 112);
  ExpectAttr(rig.console, top + 2, static_cast<int>(row3.size()) + 3, 79, 120);
  rig.screen.SetInputField(InputField::Header);
  rig.screen.DrawStatus();
  ExpectAttr(rig.console, top + 1, 1, static_cast<int>(row2.size()) + 2, 112);
  ExpectAttr(rig.console, top + 2, 1, field3, 112);
  ExpectAttr(rig.console, top + 2, field3 + 1, static_cast<int>(row3.size()) + 2, 63);
  ExpectAttr(rig.console, top + 2, static_cast<int>(row3.size()) + 3, 79, 120);
}

TEST_P(ScreenGeometry, Page3IsThePidTableThenTheMalformedFrames) {
  const int rows = GetParam();
  UiRig rig(rows);
  rig.views.malformed = 111;
  rig.screen.SetStatusPage(3);
  rig.screen.DrawStatus();
  const int top = rows - 3;
  const std::string malformedRow = "E=Fehlerrahmen zeigen(aus) fehlerhafte Rahmen:111";
  EXPECT_EQ(rig.console.RowText(top), "  Text:1520  IP:38");
  EXPECT_EQ(rig.console.RowText(top + 1), "");
  EXPECT_EQ(rig.console.RowText(top + 2), "");
  EXPECT_EQ(rig.console.RowText(top + 3), malformedRow);  // no legend
  ExpectAttr(rig.console, top, 1, 79, 120);
  ExpectAttr(rig.console, top + 3, 1, 79, 120);
  // The table has the rows above the last.
  EXPECT_EQ(rig.views.pidTableAreas, (std::vector<std::pair<int, int>>{{79, 3}}));

  // A table that fills its rows leaves the last row to the malformed frames.
  rig.views.pidTable = std::string(78, 'a') + "\r\n" + std::string(78, 'b') + "\r\n" + std::string(78, 'c');
  rig.settings.ShowBad = true;
  rig.screen.DrawStatus();
  EXPECT_EQ(rig.console.RowText(top), std::string(78, 'a'));
  EXPECT_EQ(rig.console.RowText(top + 2), std::string(78, 'c'));
  EXPECT_EQ(rig.console.RowText(top + 3), "E=Fehlerrahmen zeigen(AN) fehlerhafte Rahmen:111");
}

TEST_P(ScreenGeometry, Page4ShowsTheSpyAtTheCursorOrTheNextInUse) {
  const int rows = GetParam();
  UiRig rig(rows);
  const int top = rows - 3;
  const std::string heading = "Nr. netto/brutto      netto/Brutto/Verlust       ID      Calls";
  rig.screen.SetStatusPage(4);
  rig.screen.DrawStatus();
  EXPECT_EQ(rig.console.RowText(top), heading);
  EXPECT_EQ(rig.console.RowText(top + 1), " <-  ->  F5");
  EXPECT_EQ(rig.console.RowText(top + 2), "");
  EXPECT_EQ(rig.console.RowText(top + 3), "G=APRS zeigen(AN)");

  rig.views.inUse = {3, 7};
  rig.screen.SetSpyCursor(4);
  rig.screen.DrawStatus();
  EXPECT_EQ(rig.console.RowText(top), heading);
  EXPECT_EQ(rig.console.RowText(top + 1), "spy 7");
  EXPECT_EQ(rig.console.RowText(top + 2), " <-  ->  F5");
  EXPECT_EQ(rig.screen.SpyCursor(), 7);
  ExpectAttr(rig.console, top + 2, 1, 79, 120);
  // The last row: the APRS switch, and the locator once one is set.
  rig.settings.ShowAPRS = false;
  rig.settings.MyLocator = "JO54AB";
  rig.screen.DrawStatus();
  EXPECT_EQ(rig.console.RowText(top + 3), "G=APRS zeigen(aus) MyLocator=JO54AB");
}

INSTANTIATE_TEST_SUITE_P(Rows, ScreenGeometry, ::testing::Values(25, 50));

TEST(Screen, Page4WrapsTheCursorAndSearchesInTheStepDirection) {
  struct Case {
    int cursor;
    int step;
    std::set<int> inUse;
    int shown;  // 0: none
  };
  const Case cases[] = {
      {0, +1, {3, 7}, 3},   // below 1 becomes 10, not in use, steps on to 1, 2, 3
      {11, -1, {3, 7}, 7},  // above 10 becomes 1, steps back 10, 9, 8, 7
      {5, -1, {3, 7}, 3},  {8, +1, {3, 7}, 3}, {7, +1, {3, 7}, 7}, {1, +1, {}, 0}, {1, -1, {10}, 10},
  };
  for (const Case& c : cases) {
    UiRig rig;
    rig.views.inUse = c.inUse;
    rig.screen.SetStatusPage(4);
    rig.screen.SetSpyCursor(static_cast<std::int16_t>(c.cursor));
    rig.screen.SetSpyStep(c.step);
    rig.screen.DrawStatus();
    EXPECT_EQ(rig.StatusRow(2), c.shown == 0 ? " <-  ->  F5" : "spy " + std::to_string(c.shown)) << c.cursor;
  }
}

TEST(Screen, Page4WithoutASpyViewShowsHeadingAndArrows) {
  UiRig rig;
  rig.screen.Connect(MonitorViews{});
  rig.screen.SetStatusPage(4);
  rig.screen.DrawStatus();
  EXPECT_EQ(rig.StatusRow(1), "Nr. netto/brutto      netto/Brutto/Verlust       ID      Calls");
  EXPECT_EQ(rig.StatusRow(2), " <-  ->  F5");
  // And page 1 shows zeros and the replay off.
  rig.screen.SetStatusPage(1);
  rig.screen.DrawStatus();
  EXPECT_EQ(rig.StatusRow(1), S("T=Textkörper(AN) R=Broadcast RX(AN,0/0) M=MailSpy(aus,0/0) S=Spy(aus,0)"_cp));
  EXPECT_EQ(rig.StatusRow(3).substr(0, 23), "P=rePlay erzeugen(Aus) ");
}

TEST(Screen, EachAreaKeepsItsCursorAcrossStatusDrawing) {
  UiRig rig;
  rig.console.Out().Write("abc");
  rig.screen.DrawStatus();
  rig.console.Out().Write("def");
  EXPECT_EQ(rig.console.RowText(1), "abcdef");
  EXPECT_EQ(rig.console.CellAttr(1, 4), 15);  // Farbe_Moni_Default after the switch back
}

TEST(Screen, AResizeKeepsTheMonitorTextAndDrawsTheStatusAtTheNewBottom) {
  UiRig rig;
  for (int i = 1; i <= 30; ++i) rig.console.Out().WriteLine("line " + std::to_string(i));
  rig.console.Out().Write("open");
  // 25 -> 20 rows, 100 columns: the oldest rows go, the cursor's row stays at the bottom
  // of the monitor window, and a line wraps at column 100 now.
  rig.screen.Resize(20, 100);
  EXPECT_EQ(rig.console.Grid().Columns(), 100);
  EXPECT_EQ(rig.screen.MonitorHeight(), 16);
  EXPECT_EQ(rig.console.RowText(15), "line 30");
  EXPECT_EQ(rig.console.RowText(16), "open");
  EXPECT_EQ(rig.StatusRow(1).substr(0, 2), "T=");
  EXPECT_EQ(rig.console.CellAttr(17, 79), 120);
  EXPECT_EQ(rig.console.CellAttr(17, 80), 15) << "the status area stays 79 columns wide";
  rig.console.Out().WriteLine(std::string(95, 'x'));
  EXPECT_EQ(rig.console.RowText(15), "open" + std::string(95, 'x'));
  EXPECT_EQ(rig.console.Out().CursorRow(), 16);
  // 20 -> 30 rows, back to 80 columns: the text stays where it was (cut at the new
  // width), the new rows are blank.
  rig.screen.Resize(30, 80);
  EXPECT_EQ(rig.console.RowText(14), "line 30");
  EXPECT_EQ(rig.console.RowText(15), "open" + std::string(76, 'x'));
  EXPECT_EQ(rig.console.RowText(16), "");
  EXPECT_EQ(rig.console.RowText(26), "");
  EXPECT_EQ(rig.StatusRow(1).substr(0, 2), "T=");
  rig.console.Out().Write("!");
  EXPECT_EQ(rig.console.RowText(16), "!") << "the cursor kept its place";
}

TEST(Screen, AResizeWhileAMessageWaitsKeepsTheMessage) {
  UiRig rig;
  rig.keys.Push({StepKeySource::kTimeout, ' '});
  bool resized = false;
  rig.keys.OnRead([&] {
    if (resized) return;
    resized = true;
    rig.screen.Resize(30, 80);
  });
  rig.screen.ShowPauseMessage("  Pause ");
  ASSERT_TRUE(resized);
  EXPECT_EQ(rig.StatusRow(1).substr(0, 2), "T=") << "the page is back after the message";
  rig.keys.Push({' '});
  std::vector<std::string> shown;
  rig.keys.OnRead([&] {
    if (!shown.empty()) return;
    rig.screen.Resize(24, 90);
    shown = rig.console.RowTexts(21, 24);
  });
  rig.screen.ShowPauseMessage("  Pause ");
  EXPECT_EQ(shown, (std::vector<std::string>{"  Pause", "    (Fortsetzen mit <Leertaste>)", "", ""}));
}

TEST(Screen, TheCursorIsShownOnlyAtTheExpressionBeingTyped) {
  UiRig rig;
  const Vio& grid = rig.console.Grid();
  EXPECT_FALSE(grid.CursorShown());
  rig.settings.SuchHeaderString.Assign("fm DK5ZB");
  rig.commands.HandleKey('H');
  ASSERT_TRUE(grid.CursorShown());
  // After the header expression, before its closing quote, in the second page row.
  const std::string row = rig.StatusRow(3);
  EXPECT_EQ(grid.ShownCursorRow(), 24);
  EXPECT_EQ(grid.ShownCursorColumn(), static_cast<int>(row.find("fm DK5ZB\"") + 9)) << row;
  rig.commands.HandleKey('*');
  EXPECT_EQ(grid.ShownCursorColumn(), static_cast<int>(row.find("fm DK5ZB\"") + 10));
  rig.commands.HandleKey(13);
  EXPECT_FALSE(grid.CursorShown());
  rig.commands.HandleKey('D');
  ASSERT_TRUE(grid.CursorShown());
  EXPECT_EQ(grid.ShownCursorRow(), 23);
  EXPECT_EQ(grid.ShownCursorColumn(), static_cast<int>(rig.StatusRow(2).find(":\"\"") + 3));
  rig.commands.HandleKey(27);
  EXPECT_FALSE(grid.CursorShown());
}

TEST(Screen, SelectStatusAreaSetsItsColourEvenWhenCurrent) {
  UiRig rig;
  rig.screen.SelectStatusArea();
  rig.console.Out().SetTextAttr(0x01);
  rig.screen.SelectStatusArea();
  EXPECT_EQ(rig.console.Out().TextAttr(), 112);
  // The monitor window switch leaves the colour alone when it is current already.
  rig.screen.SelectMonitorWindow();
  rig.console.Out().SetTextAttr(0x02);
  rig.screen.SelectMonitorWindow();
  EXPECT_EQ(rig.console.Out().TextAttr(), 0x02);
}

TEST(Screen, PauseCountsRequestsMadeWhilePaused) {
  UiRig rig;
  EXPECT_FALSE(rig.screen.Paused());
  rig.screen.PauseOn();
  rig.screen.PauseOff();
  EXPECT_FALSE(rig.screen.Paused());

  // A second PauseOn while paused and one PauseOff release the pause.
  rig.screen.PauseOn();
  rig.screen.PauseOn();
  EXPECT_EQ(rig.screen.PauseCount(), 1);
  rig.screen.PauseOff();
  EXPECT_FALSE(rig.screen.Paused());
  EXPECT_EQ(rig.screen.PauseCount(), 0);

  rig.screen.PauseOn();
  rig.screen.PauseOn();
  rig.screen.PauseOn();
  rig.screen.PauseOff();
  EXPECT_TRUE(rig.screen.Paused());
  rig.screen.PauseOff();
  EXPECT_FALSE(rig.screen.Paused());
  rig.screen.PauseOff();  // one too many changes nothing
  EXPECT_FALSE(rig.screen.Paused());
  EXPECT_EQ(rig.screen.PauseCount(), 0);
}

TEST(Screen, PauseMessageWaitsForTheSpaceBarAndBlinksScrollLock) {
  UiRig rig;
  rig.keys.Push({StepKeySource::kTimeout, 'a', StepKeySource::kTimeout, StepKeySource::kTimeout, 0, 0x4B, ' '});
  std::vector<std::string> shown;
  int levelsWhileWaiting = -1;
  bool pausedWhileWaiting = false;
  rig.keys.OnRead([&] {
    if (!shown.empty()) return;
    shown = rig.console.RowTexts(22, 25);
    levelsWhileWaiting = rig.lock.LevelsHeldByThisThread();
    pausedWhileWaiting = rig.screen.Paused();
  });
  {
    MonitorLock::Guard outer(rig.lock);  // as inside a key command
    MonitorLock::Guard inner(rig.lock);
    rig.screen.ShowPauseMessage("Fehler: Pipe");
    EXPECT_EQ(rig.lock.LevelsHeldByThisThread(), 2);
  }
  EXPECT_EQ(rig.keys.Left(), 0u);
  EXPECT_EQ(shown, (std::vector<std::string>{"Fehler: Pipe", "    (Fortsetzen mit <Leertaste>)", "", ""}));
  EXPECT_EQ(levelsWhileWaiting, 0);
  EXPECT_TRUE(pausedWhileWaiting);
  // On, three blinks (one per time-out), off.
  using E = RecordingSpeaker;
  EXPECT_EQ(rig.speaker.Events(),
            (std::vector<RecordingSpeaker::Event>{E::ScrollLockEvent(1), E::ScrollLockEvent(2), E::ScrollLockEvent(2),
                                                  E::ScrollLockEvent(2), E::ScrollLockEvent(0)}));
  EXPECT_FALSE(rig.speaker.ScrollLockOn());
  EXPECT_FALSE(rig.screen.Paused());
  // The ignored keys did nothing; the status page is back.
  EXPECT_TRUE(rig.settings.ShowAX);
  EXPECT_EQ(rig.StatusRow(1).substr(0, 2), "T=");
}

TEST(Screen, PauseMessageColoursAndBlinkBit) {
  UiRig rig;
  rig.keys.Push(" ");
  std::vector<std::uint8_t> messageAttrs, blinkAttrs, restAttrs;
  rig.keys.OnRead([&] {
    messageAttrs = rig.console.RowAttrs(22, 1, 6);
    blinkAttrs = rig.console.RowAttrs(23, 1, 32);
    restAttrs = rig.console.RowAttrs(24, 1, 79);
  });
  rig.screen.ShowPauseMessage("Fehler");
  EXPECT_EQ(messageAttrs, std::vector<std::uint8_t>(6, 62));
  EXPECT_EQ(blinkAttrs, std::vector<std::uint8_t>(32, 62 | 0x80));
  EXPECT_EQ(restAttrs, std::vector<std::uint8_t>(79, 112));  // cleared in Farbe_Status_Default
}

TEST(Screen, PauseMessageEndsWhenNoKeyCanCome) {
  UiRig rig;  // empty script: the key source has ended
  rig.screen.ShowPauseMessage("x");
  EXPECT_FALSE(rig.screen.Paused());
  EXPECT_FALSE(rig.speaker.ScrollLockOn());
}

TEST(Screen, LineModeWritesTheMessageAsALineAndDoesNotWait) {
  UiRig rig(25, /*interactive=*/false);
  rig.keys.Push("abc");
  rig.console.ClearCapture();
  rig.console.Out().Write("partial");
  rig.screen.ShowPauseMessage(S("Fehler: Pipe wurde vom Server (GP/2 bzw. FlexPacket/2) abgehängt (233)"_cp));
  rig.screen.ShowPauseMessage("");
  EXPECT_EQ(rig.console.MonitorLines(),
            (std::vector<std::string>{"partial",
                                      S("Fehler: Pipe wurde vom Server (GP/2 bzw. FlexPacket/2) abgehängt (233)"_cp)}));
  EXPECT_EQ(rig.keys.Left(), 3u);
  EXPECT_TRUE(rig.speaker.Events().empty());
  EXPECT_FALSE(rig.screen.Paused());
}

TEST(Screen, BannerAndProgramIdentity) {
  UiRig rig;
  EXPECT_EQ(rig.screen.Identity().title, "Quelwick");
  EXPECT_EQ(rig.screen.Identity().version, "25.7.96 970328");
  rig.screen.ShowBanner();
  EXPECT_EQ(rig.console.RowText(1), "Quelwick 25.7.96 970328");
  EXPECT_EQ(rig.console.CellAttr(1, 1), 15);

  // Title and version are cut to 90 bytes; the legend shows the title at once.
  rig.screen.SetProgramIdentity(std::string(100, 'T'), std::string(95, 'd'));
  EXPECT_EQ(rig.screen.Identity().title.Length(), 90u);
  EXPECT_EQ(rig.screen.Identity().version, std::string(90, 'd'));
  rig.screen.SetProgramIdentity("Monitor", "1.2.97");
  EXPECT_EQ(rig.StatusRow(4), S("TAB=Statusanz.wechs. <Leer>,N=Pause  ESC=Ende Monitor & Rückkehr zu OS/2"_cp));
}

// Records whether the monitor lock was held while a tone sounded.
class LockWatchingSpeaker : public RecordingSpeaker {
 public:
  explicit LockWatchingSpeaker(MonitorLock& lock) : lock_(lock) {}
  void SoundTone(std::uint16_t hz, std::uint16_t ms) override {
    if (lock_.HeldByThisThread()) heldDuringTone = true;
    RecordingSpeaker::SoundTone(hz, ms);
  }
  void Pause(std::uint16_t ms) override {
    if (lock_.HeldByThisThread()) heldDuringTone = true;
    RecordingSpeaker::Pause(ms);
  }
  bool heldDuringTone = false;

 private:
  MonitorLock& lock_;
};

TEST(Screen, EndHookPlaysTheEndTuneWhenBeepIsOn) {
  for (bool beep : {true, false}) {
    MemoryConsole console;
    Settings settings;
    settings.Beep = beep;
    MonitorLock lock;
    StepKeySource keys;
    KeyRouter router(keys);
    LockWatchingSpeaker speaker(lock);
    Screen screen(console.Out(), settings, lock, router, speaker, true);
    screen.SetProgramIdentity("Quelwick", "25.7.96");
    screen.StartConsole();
    console.Out().Write("last frame");
    {
      MonitorLock::Guard held(lock);
      screen.EndConsole();
    }
    if (beep) {
      using E = RecordingSpeaker;
      std::vector<RecordingSpeaker::Event> tune;
      for (std::uint16_t ms : {50, 50, 50, 180, 50, 180}) {
        tune.push_back(E::ToneEvent(840, ms));
        tune.push_back(E::PauseEvent(100));
      }
      EXPECT_EQ(speaker.Events(), tune);
    } else {
      EXPECT_TRUE(speaker.Events().empty());
    }
    EXPECT_FALSE(speaker.heldDuringTone);
    // A line end, the status area cleared in Farbe_DOS, the banner below the last output.
    EXPECT_EQ(console.RowText(1), "last frame");
    EXPECT_EQ(console.RowText(2), "Quelwick 25.7.96 970328");
    for (int row = 22; row <= 25; ++row) {
      EXPECT_EQ(console.RowText(row), "");
      EXPECT_EQ(console.CellAttr(row, 1), 15);
    }
  }
}

TEST(Screen, FrameTurnWaitsWhilePausedAndStops) {
  UiRig rig;
  std::atomic<bool> stop{false};
  {
    const Screen::FrameTurn turn(rig.screen, stop);
    ASSERT_TRUE(turn.Entered());
    EXPECT_EQ(rig.lock.LevelsHeldByThisThread(), 1);
  }
  // The turn's end gives the lock back.
  EXPECT_EQ(rig.lock.LevelsHeldByThisThread(), 0);

  rig.screen.PauseOn();
  std::promise<bool> entered;
  std::thread reader([&] {
    const Screen::FrameTurn turn(rig.screen, stop);
    entered.set_value(turn.Entered());
  });
  auto result = entered.get_future();
  rig.screen.PauseOff();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_TRUE(result.get());
  reader.join();

  rig.screen.PauseOn();
  stop = true;
  const Screen::FrameTurn stopped(rig.screen, stop);
  EXPECT_FALSE(stopped.Entered());
  EXPECT_EQ(rig.lock.LevelsHeldByThisThread(), 0);
}

}  // namespace
}  // namespace qw
