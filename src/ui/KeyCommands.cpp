#include "ui/KeyCommands.h"

#include "settings/SearchMode.h"
#include "ui/ReplayControl.h"

#include <chrono>
#include <string_view>

namespace qw {

namespace {

// The second byte of an extended key follows the 0 at once; this only bounds the wait
// when a key source delivers a lone 0.
constexpr int kFollowingByteMs = 1000;
// A space this soon after a listing's last page was meant for the listing.
constexpr auto kListingEcho = std::chrono::milliseconds(500);

// off -> include -> exclude -> off. A mode read from the settings file outside 0..2
// (shown as "?") goes back to off.
void Toggle(bool& flag) { flag = !flag; }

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
  screen_.DrawStatus();
  return quit;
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
  if (c == kEsc) {
    heard->CloseHeardWindow();
    return true;
  }
  if (c == 'O') {
    heard->SwitchHeardOrder();
    return true;
  }
  return false;
}

void KeyCommands::Type(std::uint8_t key) {
  ShortText* expression = target_ == InputTarget::SuchDataString     ? &settings_.SuchDataString
                          : target_ == InputTarget::SuchHeaderString ? &settings_.SuchHeaderString
                                                                     : nullptr;
  if (key == kEnter || key == kEsc) {
    screen_.SetInputActive(false);
    target_ = InputTarget::None;
  } else if (expression == nullptr) {
    // Typing without a target cannot arise from the keys; nothing to type into.
  } else if (key == kBackspace) {
    if (!expression->Empty()) expression->Truncate(expression->Length() - 1);
  } else {
    expression->AppendByte(key);  // a full expression stays as it is
  }
}

bool KeyCommands::Command(std::uint8_t c) {
  switch (c) {
    case ' ':
      // One space too many after a listing's last page starts no pause.
      if (std::chrono::steady_clock::now() - listingEnded_ < kListingEcho) break;
      screen_.ShowPauseMessage("  Pause ");
      break;
    case 'A':
      Toggle(settings_.ShowAX);
      screen_.SetStatusPage(1);
      break;
    case 'B':
      Toggle(settings_.Binaer);
      screen_.SetStatusPage(1);
      break;
    case 'C':
      Toggle(settings_.COMP);
      screen_.SetStatusPage(1);
      break;
    case kCtrlD:
      settings_.SuchData = NextSearchMode(settings_.SuchData);
      screen_.SetStatusPage(2);
      break;
    case 'D':
      screen_.SetInputActive(true);
      screen_.SetInputField(Screen::InputField::Data);
      target_ = InputTarget::SuchDataString;
      screen_.SetStatusPage(2);
      break;
    case 'E':
      Toggle(settings_.ShowBad);
      screen_.SetStatusPage(Screen::kStatisticsPage);
      break;
    case 'F':
      Toggle(settings_.ShowFremdPID);
      screen_.SetStatusPage(1);
      break;
    case kBackspace:
      settings_.SuchHeader = NextSearchMode(settings_.SuchHeader);
      screen_.SetStatusPage(2);
      break;
    case 'G':
      Toggle(settings_.ShowAPRS);
      screen_.SetStatusPage(4);
      break;
    case 'H':
      screen_.SetInputActive(true);
      screen_.SetInputField(Screen::InputField::Header);
      target_ = InputTarget::SuchHeaderString;
      screen_.SetStatusPage(2);
      break;
    case kTab:
      screen_.SetStatusPage(screen_.StatusPage() >= 1 && screen_.StatusPage() < 4 ? screen_.StatusPage() + 1 : 1);
      break;
    case 'J':
      Toggle(settings_.OnlyDataFrames);
      screen_.SetStatusPage(1);
      break;
    case 'M': Toggle(settings_.MailSpy); break;
    case 'N': ListStatistics(); break;
    case 'P': screen_.SetStatusPage(1); return NextReplayMode();
    case 'Q':
      Toggle(settings_.Beep);
      screen_.SetStatusPage(1);
      break;
    case 'R': Toggle(settings_.BCRx); break;
    case 'S':
      Toggle(settings_.Spy);
      if (!settings_.Spy && screen_.Views().spies != nullptr) screen_.Views().spies->CloseAllSpies();
      break;
    case 'T': Toggle(settings_.AxBody); break;
    case 'V': Toggle(settings_.SystemMeldungen); break;
    case 'X':
    case kEsc:
    case kCtrlC: return EndNow();
    default: break;
  }
  return false;
}

void KeyCommands::ExtendedKey(int scanCode) {
  if (HeardView* heard = screen_.Views().heard; heard != nullptr && heard->HeardWindowOpen()) {
    switch (scanCode) {
      case kLeft:
      case kUp: heard->ScrollHeard(HeardView::Scroll::Up); return;
      case kRight:
      case kDown: heard->ScrollHeard(HeardView::Scroll::Down); return;
      case kHome: heard->ScrollHeard(HeardView::Scroll::Top); return;
      case kEnd: heard->ScrollHeard(HeardView::Scroll::Bottom); return;
      default: break;
    }
  }
  const std::int16_t cursor = screen_.SpyCursor();
  switch (scanCode) {
    case kLeft:
    case kUp:
      screen_.SetSpyStep(-1);
      screen_.SetSpyCursor(static_cast<std::int16_t>(cursor - 1));
      break;
    case kRight:
    case kDown:
      screen_.SetSpyStep(+1);
      screen_.SetSpyCursor(static_cast<std::int16_t>(cursor + 1));
      break;
    case kHome:
      screen_.SetSpyStep(+1);
      screen_.SetSpyCursor(1);
      break;
    case kEnd:
      screen_.SetSpyStep(-1);
      screen_.SetSpyCursor(static_cast<std::int16_t>(screen_.SpySlotCount()));
      break;
    case kF5:
      if (screen_.Views().spies != nullptr) screen_.SetSpyCursor(screen_.Views().spies->LastSpyIndex());
      break;
    case kF1:
    case kF2:
    case kF3:
    case kF4: screen_.SetStatusPage(scanCode - kF1 + 1); return;
    default: return;
  }
  screen_.SetStatusPage(4);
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
