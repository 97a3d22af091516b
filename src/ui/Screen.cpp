#include "ui/Screen.h"

#include <chrono>
#include <thread>

#include "platform/KeyCodes.h"
#include "platform/Signals.h"
#include "ui/StatusPages.h"

namespace qw {

namespace {

constexpr std::uint8_t kBlink = 0x80;
constexpr int kPauseLookMs = 300;
// While a message waits on the key thread, the screen is drawn this often.
constexpr int kRefreshMs = 40;
constexpr std::uint16_t kEndToneHz = 840;
constexpr std::uint16_t kEndToneMs[] = {50, 50, 50, 180, 50, 180};
constexpr std::uint16_t kEndToneGapMs = 100;
// The second byte of an extended key follows the 0 at once.
constexpr int kFollowingByteMs = 100;

// The keys that end the program (the key commands' Esc, X and Ctrl+C).
constexpr bool IsEndKey(int k) { return k == key::kEsc || k == 'X' || k == 'x' || k == key::kCtrlC; }

}  // namespace

Screen::Screen(ConsoleOutput& out, Settings& settings, MonitorLock& lock, KeyRouter& keys, Speaker& speaker,
               bool interactive)
    : out_(out), settings_(settings), lock_(lock), keys_(keys), speaker_(speaker), interactive_(interactive) {}

void Screen::Connect(const MonitorViews& views) {
  MonitorLock::Guard hold(lock_);
  views_ = views;
}

int Screen::SpySlotCount() const { return views_.spies != nullptr ? views_.spies->SpySlotCount() : kSpySlotCount; }

// ---- areas and pause ----

void Screen::SelectMonitorWindow() {
  MonitorLock::Guard hold(lock_);
  out_.SelectMonitorWindow(settings_.Farbe_Moni_Default);
}

void Screen::SelectStatusArea() {
  MonitorLock::Guard hold(lock_);
  out_.SelectStatusArea(settings_.Farbe_Status_Default);
}

void Screen::PauseOn() {
  MonitorLock::Guard hold(lock_);
  if (paused_.load()) ++pauseCount_;
  paused_.store(true);
}

void Screen::PauseOff() {
  MonitorLock::Guard hold(lock_);
  if (pauseCount_ > 0) --pauseCount_;
  paused_.store(pauseCount_ > 0);
}

std::uint16_t Screen::PauseCount() const {
  MonitorLock::Guard hold(lock_);
  return pauseCount_;
}

Screen::FrameTurn::FrameTurn(Screen& screen, const std::atomic<bool>& stop) {
  for (;;) {
    while (screen.paused_.load()) {
      if (stop.load()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(kPauseLookMs));
    }
    if (stop.load()) return;
    hold_.emplace(screen.lock_);
    if (!screen.paused_.load()) return;
    hold_.reset();
  }
}

// ---- status pages ----

void Screen::DrawStatus() {
  MonitorLock::Guard hold(lock_);
  PauseOn();
  SelectStatusArea();
  out_.SetTextAttr(settings_.Farbe_Status_Hintergrund);
  out_.Clear();
  // The cursor is seen only at the end of an expression being typed (page 2 puts it).
  out_.Grid().HideCursor();
  const StatusPageInput input{.views = views_,
                              .identity = identity_,
                              .inputActive = inputActive_,
                              .inputField = inputField_,
                              .spyCursor = spyCursor_,
                              .spyStep = spyStep_,
                              .spySlotCount = SpySlotCount()};
  spyCursor_ = WriteStatusPage(out_, settings_, statusPage_, input);
  SelectMonitorWindow();
  PauseOff();
}

void Screen::Resize(int rows, int columns) {
  MonitorLock::Guard hold(lock_);
  out_.Resize(rows, columns, settings_.Farbe_Moni_Default);
  // A message that waits stays in the status area; else the page is drawn.
  if (messageShown_)
    DrawMessage();
  else
    DrawStatus();
}

// ---- messages, banner, hooks ----

void Screen::ShowPauseMessage(std::string_view message) {
  if (!interactive_) {
    // Line mode: nobody can answer, so the message is only printed. An empty message
    // (the paging of a listing) prints nothing.
    MonitorLock::Guard hold(lock_);
    if (message.empty()) return;
    SelectMonitorWindow();
    if (out_.CursorColumn() != 1) out_.LineEnd();
    out_.WriteLine(message);
    return;
  }
  if (endAsked_.load()) return;
  // The keys are the message's from before the pause shows: a key pressed as it appears
  // is its answer, not a command for the key loop.
  KeyRouter::MessageWait wait(keys_);
  speaker_.SetScrollLock(1);
  {
    MonitorLock::Guard hold(lock_);
    PauseOn();
    const ShortText outer = message_;
    const bool outerShown = messageShown_;
    message_.Assign(message);
    messageShown_ = true;
    DrawMessage();
    {
      MonitorLock::UnlockedScope waiting(lock_);
      WaitForSpaceBar(wait);
    }
    message_ = outer;
    messageShown_ = outerShown;
    DrawStatus();
    PauseOff();
  }
  speaker_.SetScrollLock(0);
}

void Screen::DrawMessage() {
  SelectStatusArea();
  out_.Clear();
  out_.Grid().HideCursor();
  out_.SetTextAttr(settings_.Farbe_Pausiere);
  // A listing's page says so: a pause begun by one space too many after it does not
  // look like one more page.
  out_.Write(message_.Empty() ? std::string_view("  Liste ") : message_.View());
  out_.LineEnd();
  out_.SetTextAttr(static_cast<std::uint8_t>(settings_.Farbe_Pausiere | kBlink));
  out_.Write("    (Fortsetzen mit <Leertaste>)");
  SelectMonitorWindow();
}

void Screen::WaitForSpaceBar(KeyRouter::MessageWait& wait) {
  // On the key thread nobody else draws the terminal: the message, and what a listing
  // wrote before it, are drawn from here while the wait lasts.
  ScreenRefresh* refresh = wait.OnKeyThread() ? refresh_ : nullptr;
  using Clock = std::chrono::steady_clock;
  auto blink = Clock::now() + std::chrono::milliseconds(kPauseLookMs);
  for (;;) {
    if (refresh != nullptr) refresh->RefreshScreen();
    const int key = wait.NextKey(refresh != nullptr ? kRefreshMs : kPauseLookMs);
    // A termination signal ends the wait as the end of the keys does: the program
    // is going to end in order.
    if (key == ' ' || key == KeyRouter::kClosed || TerminationRequested()) return;
    if (IsEndKey(key)) {
      endAsked_.store(true);
      return;
    }
    // An extended key's scan code is no key of its own.
    if (key == 0) wait.NextKey(kFollowingByteMs);
    // Any other key is thrown away. The light blinks at its own pace.
    if (key == KeyRouter::kNoKey && (refresh == nullptr || Clock::now() >= blink)) {
      speaker_.SetScrollLock(2);
      blink = Clock::now() + std::chrono::milliseconds(kPauseLookMs);
    }
  }
}

void Screen::ShowBanner() {
  MonitorLock::Guard hold(lock_);
  out_.SetTextAttr(settings_.Farbe_DOS);
  out_.Write(identity_.title);
  out_.Write(" ");
  out_.Write(identity_.version);
  out_.LineEnd();
}

void Screen::SetProgramIdentity(std::string_view title, std::string_view releaseDate) {
  MonitorLock::Guard hold(lock_);
  identity_ = ProgramIdentity::Make(title, releaseDate);
  DrawStatus();
}

void Screen::StartConsole() {
  MonitorLock::Guard hold(lock_);
  DrawStatus();
  SelectMonitorWindow();
  out_.Clear();
}

void Screen::EndConsole() {
  MonitorLock::Guard hold(lock_);
  if (settings_.Beep) {
    MonitorLock::UnlockedScope sounding(lock_);
    for (std::uint16_t ms : kEndToneMs) {
      speaker_.SoundTone(kEndToneHz, ms);
      speaker_.Pause(kEndToneGapMs);
    }
  }
  out_.LineEnd();
  SelectStatusArea();
  out_.SetTextAttr(settings_.Farbe_DOS);
  out_.Clear();
  SelectMonitorWindow();
  ShowBanner();
}

}  // namespace qw
