#include "ui/KeyCommands.h"

#include <chrono>
#include <string_view>

#include "platform/Cp850.h"
#include "platform/KeyCodes.h"
#include "settings/SearchMode.h"
#include "ui/ReplayControl.h"
#include "ui/StatusPages.h"

namespace qw {

namespace {

// The second byte of an extended key follows the 0 at once; this only bounds the wait
// when a key source delivers a lone 0.
constexpr int kFollowingByteMs = 1000;
// A space this soon after a listing's last page was meant for the listing.
constexpr auto kListingEcho = std::chrono::milliseconds(500);

// A key that switches one setting, the status page it brings up (0: the page stays),
// and what else it does.
struct SwitchKey {
  std::uint8_t key;
  bool Settings::*setting;
  int page;
  void (KeyCommands::*after)() = nullptr;
};

// A key that steps one search mode on: off, include, exclude, off (a mode outside 0..2
// read from the settings file, shown as "?", goes back to off).
struct SearchModeKey {
  std::uint8_t key;
  std::uint8_t Settings::*mode;
  int page;
};

constexpr int kSearchPage = 2;

constexpr std::string_view kSpyHeading = "------------- Spione ---------------------------------------------------";
constexpr std::string_view kPidHeading = "------------ Protokoll-Statistik ---------------------------------------";
constexpr std::string_view kRuleLine = "------------------------------------------------------------------------";
static_assert(kRuleLine.size() == 72);

}  // namespace

KeyCommands::KeyCommands(Settings& settings, Screen& screen, KeyRouter& keys, ExitRequest& exit)
    : settings_(settings), screen_(screen), keys_(keys), exit_(exit) {}

bool KeyCommands::HandleKey(std::uint8_t key) {
  MonitorLock::Guard hold(screen_.Lock());
  if (screen_.InputActive()) {
    Type(key);
    TellHiddenFrames();
    screen_.DrawStatus();
    return false;
  }
  const std::uint8_t c = (key >= 'a' && key <= 'z') ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
  bool quit = false;
  if (c == 0) {
    int scanCode;
    {
      MonitorLock::UnlockedScope waiting(screen_.Lock());
      scanCode = keys_.ReadFollowingByte(kFollowingByteMs);
    }
    if (scanCode >= 0) ExtendedKey(scanCode);
  } else if (!HeardWindowKey(c)) {
    quit = Command(c);
  }
  // Esc, X or Ctrl+C ended a pause or a listing: the program ends as by the key itself.
  if (!quit && screen_.EndAsked()) quit = EndNow();
  if (!quit) TellHiddenFrames();
  screen_.DrawStatus();
  return quit;
}

void KeyCommands::TellHiddenFrames() {
  MonitorLock::Guard hold(screen_.Lock());
  const bool typing = screen_.InputActive();
  auto tell = [this, typing](bool hides, bool& told, std::string_view notice) {
    if (!hides) {
      told = false;
    } else if (!told && !typing) {
      screen_.SelectMonitorWindow();
      screen_.Out().WriteNotice(notice, settings_.Farbe_Systemmeldung);
      told = true;
    }
  };
  tell(HeaderSearchHidesAll(settings_.SuchHeader, settings_.SuchHeaderString.Empty()), headerHidingTold_,
       " Kopfsuche: einschließend, leerer Ausdruck: alle Rahmen ausgeblendet"_cp);
  tell(DataSearchHidesAll(settings_.SuchData, settings_.SuchDataString.Empty()), dataHidingTold_,
       " Datensuche: ausschließend, leerer Ausdruck: alle Rahmen ausgeblendet"_cp);
}

bool KeyCommands::EndAskedInAMessage() {
  MonitorLock::Guard hold(screen_.Lock());
  if (!screen_.EndAsked()) return false;
  return EndNow();
}

bool KeyCommands::EndNow() {
  if (!endWritten_) {
    screen_.Out().LineEnd();
    screen_.Out().WriteLine(" Ende.....");
    endWritten_ = true;
  }
  return true;
}

bool KeyCommands::HeardWindowKey(std::uint8_t c) {
  HeardView* heard = screen_.Views().heard;
  if (heard == nullptr) return false;
  if (c == 'L') {
    heard->ToggleHeardWindow();
    return true;
  }
  if (!heard->HeardWindowOpen()) return false;
  if (c == key::kEsc) {
    heard->CloseHeardWindow();
    return true;
  }
  if (c == 'O') {
    heard->SwitchHeardOrder();
    return true;
  }
  return false;
}

void KeyCommands::Type(std::uint8_t typed) {
  ShortText* expression = target_ == InputTarget::SuchDataString     ? &settings_.SuchDataString
                          : target_ == InputTarget::SuchHeaderString ? &settings_.SuchHeaderString
                                                                     : nullptr;
  if (typed == key::kEnter || typed == key::kEsc) {
    screen_.SetInputActive(false);
    target_ = InputTarget::None;
  } else if (expression == nullptr) {
    // Typing without a target cannot arise from the keys; nothing to type into.
  } else if (typed == key::kBackspace) {
    if (!expression->Empty()) expression->Truncate(expression->Length() - 1);
  } else {
    expression->AppendByte(typed);  // a full expression stays as it is
  }
}

bool KeyCommands::SettingKey(std::uint8_t c) {
  static constexpr SwitchKey kSwitches[] = {
      {'A', &Settings::ShowAX, 1},
      {'B', &Settings::Binaer, 1},
      {'C', &Settings::COMP, 1},
      {'E', &Settings::ShowBad, kStatisticsPage},
      {'F', &Settings::ShowFremdPID, 1},
      {'G', &Settings::ShowAPRS, kSpyPage},
      {'J', &Settings::OnlyDataFrames, 1},
      {'M', &Settings::MailSpy, 0},
      {'Q', &Settings::Beep, 1},
      {'R', &Settings::BCRx, 0},
      {'S', &Settings::Spy, 0, &KeyCommands::SpySwitched},
      {'T', &Settings::AxBody, 0},
      {'V', &Settings::SystemMeldungen, 0},
  };
  static constexpr SearchModeKey kSearchModes[] = {
      {key::kCtrlD, &Settings::SuchData, kSearchPage},
      {key::kBackspace, &Settings::SuchHeader, kSearchPage},
  };
  for (const SwitchKey& row : kSwitches) {
    if (row.key != c) continue;
    settings_.*row.setting = !(settings_.*row.setting);
    if (row.page != 0) screen_.SetStatusPage(row.page);
    if (row.after != nullptr) (this->*row.after)();
    return true;
  }
  for (const SearchModeKey& row : kSearchModes) {
    if (row.key != c) continue;
    settings_.*row.mode = NextSearchMode(settings_.*row.mode);
    screen_.SetStatusPage(row.page);
    return true;
  }
  return false;
}

void KeyCommands::SpySwitched() {
  if (!settings_.Spy && screen_.Views().spies != nullptr) screen_.Views().spies->CloseAllSpies();
}

bool KeyCommands::Command(std::uint8_t c) {
  if (SettingKey(c)) return false;
  switch (c) {
    case ' ':
      // One space too many after a listing's last page starts no pause.
      if (std::chrono::steady_clock::now() - listingEnded_ < kListingEcho) break;
      screen_.ShowPauseMessage("  Pause ");
      break;
    case 'D':
      screen_.SetInputActive(true);
      screen_.SetInputField(InputField::Data);
      target_ = InputTarget::SuchDataString;
      screen_.SetStatusPage(kSearchPage);
      break;
    case 'H':
      screen_.SetInputActive(true);
      screen_.SetInputField(InputField::Header);
      target_ = InputTarget::SuchHeaderString;
      screen_.SetStatusPage(kSearchPage);
      break;
    case key::kTab:
      screen_.SetStatusPage(screen_.StatusPage() >= 1 && screen_.StatusPage() < kSpyPage ? screen_.StatusPage() + 1
                                                                                         : 1);
      break;
    case 'N': ListStatistics(); break;
    case 'P': screen_.SetStatusPage(1); return NextReplayMode();
    case 'X':
    case key::kEsc:
    case key::kCtrlC: return EndNow();
    default: break;
  }
  return false;
}

void KeyCommands::ExtendedKey(int scanCode) {
  if (HeardView* heard = screen_.Views().heard; heard != nullptr && heard->HeardWindowOpen()) {
    switch (scanCode) {
      case key::kScanLeft:
      case key::kScanUp: heard->ScrollHeard(HeardView::Scroll::Up); return;
      case key::kScanRight:
      case key::kScanDown: heard->ScrollHeard(HeardView::Scroll::Down); return;
      case key::kScanHome: heard->ScrollHeard(HeardView::Scroll::Top); return;
      case key::kScanEnd: heard->ScrollHeard(HeardView::Scroll::Bottom); return;
      default: break;
    }
  }
  const std::int16_t cursor = screen_.SpyCursor();
  switch (scanCode) {
    case key::kScanLeft:
    case key::kScanUp:
      screen_.SetSpyStep(-1);
      screen_.SetSpyCursor(static_cast<std::int16_t>(cursor - 1));
      break;
    case key::kScanRight:
    case key::kScanDown:
      screen_.SetSpyStep(+1);
      screen_.SetSpyCursor(static_cast<std::int16_t>(cursor + 1));
      break;
    case key::kScanHome:
      screen_.SetSpyStep(+1);
      screen_.SetSpyCursor(1);
      break;
    case key::kScanEnd:
      screen_.SetSpyStep(-1);
      screen_.SetSpyCursor(static_cast<std::int16_t>(screen_.SpySlotCount()));
      break;
    case key::kScanF5:
      if (screen_.Views().spies != nullptr) screen_.SetSpyCursor(screen_.Views().spies->LastSpyIndex());
      break;
    case key::kScanF1:
    case key::kScanF2:
    case key::kScanF3:
    case key::kScanF4: screen_.SetStatusPage(scanCode - key::kScanF1 + 1); return;
    default: return;
  }
  screen_.SetStatusPage(kSpyPage);
}

void KeyCommands::ListStatistics() {
  ConsoleOutput& out = screen_.Out();
  const MonitorViews& views = screen_.Views();
  screen_.SelectMonitorWindow();
  out.SetTextAttr(settings_.Farbe_Systemmeldung);
  out.LineEnd();
  if (settings_.Spy) {
    out.WriteLine(kSpyHeading);
    if (views.spies != nullptr) views.spies->WriteSpyStatistics(out);
    screen_.ShowPauseMessage("");
  }
  if (screen_.EndAsked()) return;
  out.WriteLine(kPidHeading);
  if (views.pidStatistics != nullptr) views.pidStatistics->WritePidStatistics(out);
  out.WriteLine(kRuleLine);
  screen_.ShowPauseMessage("");
  listingEnded_ = std::chrono::steady_clock::now();
}

bool KeyCommands::NextReplayMode() {
  ReplayControl* replay = screen_.Views().replay;
  if (replay == nullptr) return false;
  const std::uint8_t mode = replay->ReplayMode();
  const std::uint8_t next = ReplayModeAfter(mode);
  const int code = replay->SetReplayMode(next, ShortText());
  if (code == 0) return false;
  exit_.Request(code);
  return true;
}

}  // namespace qw
