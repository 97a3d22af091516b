#include "ui/KeyCommands.h"

#include <gtest/gtest.h>

#include <thread>

#include "UiRig.h"
#include "platform/KeyCodes.h"

namespace qw {
namespace {

std::string S(std::string_view bytes) { return std::string(bytes); }

constexpr int kUnchanged = 0;

struct ToggleCase {
  char key;
  bool Settings::*flag;
  int pageAfter;  // kUnchanged: stays on the page it was on
};

class ToggleKeys : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(ToggleKeys, ToggleTheSettingSetThePageAndRedraw) {
  const ToggleCase& c = GetParam();
  UiRig rig;
  rig.screen.SetStatusPage(3);
  const bool before = rig.settings.*c.flag;
  rig.SpoilStatusArea();
  EXPECT_FALSE(rig.commands.HandleKey(static_cast<std::uint8_t>(c.key)));
  EXPECT_EQ(rig.settings.*c.flag, !before);
  EXPECT_EQ(rig.screen.StatusPage(), c.pageAfter == kUnchanged ? 3 : c.pageAfter);
  EXPECT_FALSE(rig.StatusStale());
  EXPECT_EQ(rig.console.Out().CurrentArea(), ConsoleOutput::Area::Monitor);
  EXPECT_FALSE(rig.screen.Paused());
  // Pressed again, it toggles back.
  rig.commands.HandleKey(static_cast<std::uint8_t>(c.key));
  EXPECT_EQ(rig.settings.*c.flag, before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToggleKeys,
    ::testing::Values(ToggleCase{'A', &Settings::ShowAX, 1}, ToggleCase{'a', &Settings::ShowAX, 1},
                      ToggleCase{'B', &Settings::Binaer, 1}, ToggleCase{'C', &Settings::COMP, 1},
                      ToggleCase{'f', &Settings::ShowFremdPID, 1}, ToggleCase{'J', &Settings::OnlyDataFrames, 1},
                      ToggleCase{'Q', &Settings::Beep, 1}, ToggleCase{'M', &Settings::MailSpy, kUnchanged},
                      ToggleCase{'r', &Settings::BCRx, kUnchanged}, ToggleCase{'T', &Settings::AxBody, kUnchanged},
                      ToggleCase{'V', &Settings::SystemMeldungen, kUnchanged},
                      ToggleCase{'S', &Settings::Spy, kUnchanged}, ToggleCase{'e', &Settings::ShowBad, 3},
                      ToggleCase{'g', &Settings::ShowAPRS, 4}));

TEST(KeyCommands, ToggledSettingsShowOnTheirPage) {
  UiRig rig;
  rig.commands.HandleKey('j');
  rig.commands.HandleKey('b');
  EXPECT_EQ(rig.StatusRow(2), "A=AX25 zeigen(AN) F=Fremd-PID zeigen(AN) J=RR zeigen(AN) C=//Comp(aus)");
  EXPECT_EQ(rig.StatusRow(3), S("P=rePlay erzeugen(Aus) B=Binärdaten(AN) Q=Piepen(AN) V=Statusmeld.(AN)"_cp));
  rig.commands.HandleKey('E');
  EXPECT_EQ(rig.screen.StatusPage(), 3);
  EXPECT_EQ(rig.StatusRow(4), "E=Fehlerrahmen zeigen(AN) fehlerhafte Rahmen:0");
}

TEST(KeyCommands, SearchModesCycleOffIncludeExclude) {
  struct Case {
    std::uint8_t key;
    std::uint8_t Settings::*mode;
    int row;
    std::string prefix;
  };
  const Case cases[] = {{key::kCtrlD, &Settings::SuchData, 2, "Strg+D=Daten suchen("},
                        {key::kBackspace, &Settings::SuchHeader, 3, "Strg+H=Headersuche("}};
  for (const Case& c : cases) {
    UiRig rig;
    const char* texts[] = {"EINSCHL.", "AUSSCHL.", "aus"};
    for (int step = 0; step < 3; ++step) {
      rig.screen.SetStatusPage(1);
      EXPECT_FALSE(rig.commands.HandleKey(c.key));
      EXPECT_EQ(rig.settings.*c.mode, (step + 1) % 3);
      EXPECT_EQ(rig.screen.StatusPage(), 2);
      EXPECT_EQ(rig.StatusRow(c.row).substr(0, c.prefix.size() + std::string(texts[step]).size() + 1),
                c.prefix + texts[step] + ")");
    }
    // A mode read from the settings file outside 0..2 shows "?" and goes back to off.
    rig.settings.*c.mode = 7;
    rig.screen.DrawStatus();
    EXPECT_EQ(rig.StatusRow(c.row).substr(0, c.prefix.size() + 2), c.prefix + "?)");
    rig.commands.HandleKey(c.key);
    EXPECT_EQ(rig.settings.*c.mode, 0);
  }
}

TEST(KeyCommands, TypingAppendsToTheExpressionUntilEnter) {
  UiRig rig;
  rig.settings.SuchDataString = "DB";
  rig.commands.HandleKey('d');
  EXPECT_TRUE(rig.screen.InputActive());
  EXPECT_EQ(rig.commands.Target(), KeyCommands::InputTarget::SuchDataString);
  EXPECT_EQ(rig.screen.StatusPage(), 2);
  // While typing, commands do not work: c, q and x are typed like any byte.
  for (int key : {int{'c'}, int{'Q'}, int{'x'}, 0x84})
    EXPECT_FALSE(rig.commands.HandleKey(static_cast<std::uint8_t>(key)));
  EXPECT_EQ(rig.settings.SuchDataString, S("DBcQxä"_cp));
  EXPECT_EQ(rig.settings.SuchDataString.ByteAt(5), 0x84);
  EXPECT_FALSE(rig.settings.COMP);
  // The field typed into in the input colour while typing, the other one not.
  EXPECT_EQ(rig.StatusRow(2), S("Strg+D=Daten suchen(aus) D=Daten-Suchausdruck:\"DBcQxä\""_cp));
  EXPECT_EQ(rig.console.CellAttr(23, 28), 63);
  EXPECT_EQ(rig.console.CellAttr(24, 33), 112);
  rig.commands.HandleKey(key::kBackspace);
  rig.commands.HandleKey(key::kBackspace);
  rig.commands.HandleKey(key::kEnter);
  EXPECT_EQ(rig.settings.SuchDataString, "DBcQ");
  EXPECT_FALSE(rig.screen.InputActive());
  EXPECT_EQ(rig.commands.Target(), KeyCommands::InputTarget::None);
  EXPECT_EQ(rig.console.CellAttr(23, 28), 112);
  EXPECT_EQ(rig.settings.SuchHeader, 0);  // the Backspaces did not cycle the header search
  // Back in command mode, Backspace cycles the header search again.
  rig.commands.HandleKey(key::kBackspace);
  EXPECT_EQ(rig.settings.SuchHeader, 1);
}

TEST(KeyCommands, TypingTheHeaderExpressionEndsWithEsc) {
  UiRig rig;
  rig.commands.HandleKey('H');
  EXPECT_EQ(rig.commands.Target(), KeyCommands::InputTarget::SuchHeaderString);
  rig.commands.HandleKey(key::kBackspace);  // nothing to remove
  rig.commands.HandleKey('D');
  rig.commands.HandleKey('B');
  // An extended key while typing: its 0 and its scan code are appended as they come.
  rig.keys.Push({0x4B});
  rig.commands.HandleKey(0);
  EXPECT_EQ(rig.keys.Left(), 1u);  // the scan code was not read by the typing
  rig.commands.HandleKey(0x4B);
  EXPECT_FALSE(rig.commands.HandleKey(key::kEsc));
  EXPECT_EQ(rig.settings.SuchHeaderString, std::string("DB\0K", 4));
  EXPECT_FALSE(rig.screen.InputActive());
  EXPECT_TRUE(rig.settings.SuchDataString.Empty());
}

TEST(KeyCommands, AFullExpressionStaysAsItIs) {
  UiRig rig;
  rig.settings.SuchDataString.Assign(std::string(255, 'e'));
  rig.commands.HandleKey('D');
  rig.commands.HandleKey('z');
  EXPECT_EQ(rig.settings.SuchDataString, std::string(255, 'e'));
  rig.commands.HandleKey(key::kBackspace);
  EXPECT_EQ(rig.settings.SuchDataString.Length(), 254u);
}

TEST(KeyCommands, TabCyclesThePagesAndFunctionKeysChooseThem) {
  UiRig rig;
  for (int expected : {2, 3, 4, 1, 2}) {
    rig.commands.HandleKey(key::kTab);
    EXPECT_EQ(rig.screen.StatusPage(), expected);
  }
  const std::pair<std::uint8_t, int> fkeys[] = {
      {key::kScanF3, 3}, {key::kScanF1, 1}, {key::kScanF4, 4}, {key::kScanF2, 2}};
  for (auto [scan, page] : fkeys) {
    rig.keys.Push({scan});
    rig.commands.HandleKey(0);
    EXPECT_EQ(rig.screen.StatusPage(), page);
  }
  rig.keys.Push({0x44});  // F10: nothing
  rig.commands.HandleKey(0);
  EXPECT_EQ(rig.screen.StatusPage(), 2);
  EXPECT_EQ(rig.keys.Left(), 0u);
}

TEST(KeyCommands, ArrowsHomeEndAndF5StepThroughTheSpies) {
  UiRig rig;
  rig.views.slotCount = 10;
  rig.views.inUse = {3, 7};
  rig.views.lastSpy = 7;
  struct Step {
    std::uint8_t scan;
    std::string shown;
    int step;
  };
  const Step steps[] = {
      {key::kScanHome, "spy 3", +1}, {key::kScanRight, "spy 7", +1}, {key::kScanDown, "spy 3", +1},
      {key::kScanLeft, "spy 7", -1}, {key::kScanUp, "spy 3", -1},    {key::kScanEnd, "spy 7", -1},
      {key::kScanHome, "spy 3", +1}, {key::kScanF5, "spy 7", +1},
  };
  for (const Step& s : steps) {
    rig.screen.SetStatusPage(1);
    rig.keys.Push({s.scan});
    EXPECT_FALSE(rig.commands.HandleKey(0));
    EXPECT_EQ(rig.screen.StatusPage(), 4);
    EXPECT_EQ(rig.StatusRow(2), s.shown) << int(s.scan);
    EXPECT_EQ(rig.screen.SpyStep(), s.step);
  }
}

TEST(KeyCommands, HomeWithNoSpyInUseShowsOnlyHeadingAndArrows) {
  UiRig rig;
  rig.keys.Push({key::kScanHome});
  rig.commands.HandleKey(0);
  EXPECT_EQ(rig.StatusRow(1), "Nr. netto/brutto      netto/Brutto/Verlust       ID      Calls");
  EXPECT_EQ(rig.StatusRow(2), " <-  ->  F5");
  EXPECT_EQ(rig.StatusRow(3), "");
}

TEST(KeyCommands, SpyOffClosesAllSpiesAndOnReopensNone) {
  UiRig rig;
  rig.settings.Spy = true;
  rig.views.inUse = {2, 5};
  rig.commands.HandleKey('s');
  EXPECT_FALSE(rig.settings.Spy);
  EXPECT_EQ(rig.views.closeAllCalls, 1);
  EXPECT_TRUE(rig.views.inUse.empty());
  rig.commands.HandleKey('S');
  EXPECT_TRUE(rig.settings.Spy);
  EXPECT_EQ(rig.views.closeAllCalls, 1);
}

TEST(KeyCommands, ReplayKeyCyclesTheModeWithAnEmptyName) {
  UiRig rig;
  rig.screen.SetStatusPage(3);
  const char* texts[] = {"Alles", "FremdPID", "Aus"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(rig.commands.HandleKey('p'));
    EXPECT_EQ(rig.screen.StatusPage(), 1);
    EXPECT_EQ(rig.StatusRow(3).substr(0, 18 + std::string(texts[i]).size() + 1),
              std::string("P=rePlay erzeugen(") + texts[i] + ")");
  }
  using Call = std::pair<int, std::string>;
  EXPECT_EQ(rig.views.replayCalls, (std::vector<Call>{{1, ""}, {2, ""}, {0, ""}}));
  EXPECT_FALSE(rig.exit.Requested());
}

TEST(KeyCommands, AReplayThatCannotBeSwitchedEndsTheProgramWithItsCode) {
  UiRig rig;
  rig.views.replayFailure = 4;
  EXPECT_TRUE(rig.commands.HandleKey('P'));
  EXPECT_TRUE(rig.exit.Requested());
  EXPECT_EQ(rig.exit.Code(), 4);
}

TEST(KeyCommands, EscXAndCtrlCEndTheProgram) {
  for (std::uint8_t key : {std::uint8_t{'X'}, std::uint8_t{'x'}, key::kEsc, key::kCtrlC}) {
    UiRig rig;
    rig.console.Out().WriteLine("frame");
    rig.console.ClearCapture();
    rig.SpoilStatusArea();
    EXPECT_TRUE(rig.commands.HandleKey(key)) << int(key);
    EXPECT_EQ(rig.console.MonitorLines(), (std::vector<std::string>{"", " Ende....."}));
    EXPECT_FALSE(rig.StatusStale());
    EXPECT_FALSE(rig.exit.Requested());
  }
}

TEST(KeyCommands, KeysWithoutMeaningOnlyRedraw) {
  UiRig rig;
  const Settings before = rig.settings;
  for (std::uint8_t key : {std::uint8_t{'Z'}, std::uint8_t{'1'}, std::uint8_t{0x84}, key::kEnter}) {
    rig.SpoilStatusArea();
    EXPECT_FALSE(rig.commands.HandleKey(key));
    EXPECT_FALSE(rig.StatusStale());
  }
  EXPECT_EQ(rig.settings.ShowAX, before.ShowAX);
  EXPECT_EQ(rig.screen.StatusPage(), 1);
  EXPECT_TRUE(rig.console.MonitorLines().empty());
}

TEST(KeyCommands, SpaceShowsThePauseMessage) {
  UiRig rig;
  rig.keys.Push({StepKeySource::kTimeout, 'a', ' '});
  std::string shown;
  rig.keys.OnRead([&] {
    if (shown.empty()) shown = rig.StatusRow(1);
  });
  EXPECT_FALSE(rig.commands.HandleKey(' '));
  EXPECT_EQ(shown, "  Pause");
  EXPECT_TRUE(rig.settings.ShowAX);  // the a was for the message
  EXPECT_FALSE(rig.screen.Paused());
  EXPECT_EQ(rig.screen.StatusPage(), 1);
}

TEST(KeyCommands, NListsSpiesThenPidStatisticsWithAPauseAfterEach) {
  UiRig rig;
  rig.settings.Spy = true;
  rig.keys.Push("  ");
  std::vector<std::string> atFirstPause;
  rig.keys.OnRead([&] {
    if (atFirstPause.empty()) atFirstPause = rig.console.MonitorLines();
  });
  rig.console.ClearCapture();
  EXPECT_FALSE(rig.commands.HandleKey('n'));
  const std::string spyHeading = "------------- Spione ---------------------------------------------------";
  const std::string pidHeading = "------------ Protokoll-Statistik ---------------------------------------";
  EXPECT_EQ(atFirstPause, (std::vector<std::string>{"", spyHeading, "spy table"}));
  EXPECT_EQ(rig.console.MonitorLines(), (std::vector<std::string>{"", spyHeading, "spy table", pidHeading,
                                                                  "  Text:1520  IP:38", std::string(72, '-')}));
  EXPECT_EQ(rig.console.CellAttr(2, 1), 63);  // Farbe_Systemmeldung
  EXPECT_EQ(rig.keys.Left(), 0u);
  EXPECT_FALSE(rig.screen.Paused());
}

TEST(KeyCommands, NWithSpyOffListsOnlyThePidStatistics) {
  UiRig rig;
  rig.keys.Push(" ");
  rig.console.ClearCapture();
  rig.commands.HandleKey('N');
  EXPECT_EQ(rig.console.MonitorLines(),
            (std::vector<std::string>{"", "------------ Protokoll-Statistik ---------------------------------------",
                                      "  Text:1520  IP:38", std::string(72, '-')}));
  EXPECT_EQ(rig.keys.Left(), 0u);
}

TEST(KeyCommands, WithoutTheSubsystemsAboveKeysStillWork) {
  UiRig rig;
  rig.screen.Connect(MonitorViews{});
  rig.settings.Spy = true;
  EXPECT_FALSE(rig.commands.HandleKey('S'));
  EXPECT_FALSE(rig.commands.HandleKey('P'));
  EXPECT_EQ(rig.screen.StatusPage(), 1);
  rig.keys.Push({key::kScanF5});
  rig.commands.HandleKey(0);
  EXPECT_EQ(rig.screen.StatusPage(), 4);
  rig.keys.Push({key::kScanEnd});
  rig.commands.HandleKey(0);
  EXPECT_EQ(rig.screen.SpyCursor(), kSpySlotCount);
}

TEST(KeyCommands, TheCommandHoldsTheLockButNotWhileReadingTheScanCode) {
  UiRig rig;
  int levelsAtRead = -1;
  rig.keys.OnRead([&] { levelsAtRead = rig.lock.LevelsHeldByThisThread(); });
  rig.keys.Push({key::kScanHome});
  rig.commands.HandleKey(0);
  EXPECT_EQ(levelsAtRead, 0);
  EXPECT_EQ(rig.lock.LevelsHeldByThisThread(), 0);
}

// Esc, X and Ctrl+C end a pause or a listing's page as they end the program anywhere
// else: the wait ends, the command that waited ends the program, a later message does not
// wait. A message shown on another thread (the reader's) gets the key through the key
// loop, which then ends as for the key.
TEST(KeyCommands, EndKeysEndAPauseAndTheProgram) {
  for (const std::uint8_t end : {std::uint8_t{key::kEsc}, std::uint8_t{'X'}, std::uint8_t{key::kCtrlC}}) {
    UiRig rig;
    rig.keys.Push({'a', 0, 0x58, end});  // a letter and an extended key (Shift+F5) go by
    EXPECT_TRUE(rig.commands.HandleKey(' '));
    EXPECT_TRUE(rig.screen.EndAsked());
    EXPECT_EQ(rig.keys.Left(), 0u);
    EXPECT_NE(rig.console.FindRow(" Ende....."), 0) << int(end);
    rig.screen.ShowPauseMessage("  Pause ");  // returns at once
  }
  UiRig rig;
  rig.keys.Push({'N', key::kEsc});
  rig.router.ClaimKeyThread();
  std::thread reader([&] { rig.screen.ShowPauseMessage("Fehler: Pipe"); });
  while (rig.router.MessagesWaiting() == 0) std::this_thread::yield();
  EXPECT_EQ(rig.router.NextKey(1000), KeyRouter::kNoKey);  // N went to the message
  EXPECT_FALSE(rig.commands.EndAskedInAMessage());
  EXPECT_EQ(rig.router.NextKey(1000), KeyRouter::kNoKey);  // and Esc
  reader.join();
  EXPECT_TRUE(rig.commands.EndAskedInAMessage());
  EXPECT_NE(rig.console.FindRow(" Ende....."), 0);
}

// A search that hides every frame is told once in the monitor window and marked on its
// row of page 2: the header search including an empty expression, the data search
// excluding one. Told again only after it stopped hiding; not while typing.
TEST(KeyCommands, ASearchThatHidesEveryFrameIsToldOnceAndMarked) {
  UiRig rig;
  const std::string headerNotice = " Kopfsuche: einschließend, leerer Ausdruck: alle Rahmen ausgeblendet"_cp.data();
  auto told = [&](const std::string& notice) {
    const std::string& text = rig.console.MonitorText();
    std::size_t count = 0;
    for (std::size_t at = text.find(notice); at != std::string::npos; at = text.find(notice, at + 1)) ++count;
    return count;
  };
  rig.commands.HandleKey(key::kBackspace);  // include, empty: nothing can be found
  EXPECT_EQ(told(headerNotice), 1u);
  EXPECT_NE(rig.StatusRow(3).find("(alles ausgeblendet)"), std::string::npos) << rig.StatusRow(3);
  rig.commands.HandleKey('T');
  rig.commands.HandleKey('T');
  EXPECT_EQ(told(headerNotice), 1u) << "told once";
  // Typing an expression: nothing is told meanwhile; the mark goes with the first byte.
  rig.commands.HandleKey('H');
  rig.commands.HandleKey('D');
  rig.commands.HandleKey(key::kBackspace);
  EXPECT_EQ(told(headerNotice), 1u);
  rig.commands.HandleKey('B');
  EXPECT_EQ(rig.StatusRow(3).find("(alles ausgeblendet)"), std::string::npos) << rig.StatusRow(3);
  rig.commands.HandleKey(key::kBackspace);
  rig.commands.HandleKey(key::kEnter);  // typing ends with the expression empty again
  EXPECT_EQ(told(headerNotice), 2u);
  // The data search hides everything when it excludes an empty expression.
  const std::string dataNotice = " Datensuche: ausschließend, leerer Ausdruck: alle Rahmen ausgeblendet"_cp.data();
  rig.commands.HandleKey(key::kCtrlD);
  EXPECT_EQ(told(dataNotice), 0u) << "an include with an empty expression shows every frame";
  rig.commands.HandleKey(key::kCtrlD);
  EXPECT_EQ(told(dataNotice), 1u);
  EXPECT_NE(rig.StatusRow(2).find("(alles ausgeblendet)"), std::string::npos) << rig.StatusRow(2);
  EXPECT_LE(rig.StatusRow(2).size(), 79u);
}

}  // namespace
}  // namespace qw
