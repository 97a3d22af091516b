#include "ui/Screen.h"

#include <chrono>
#include <thread>

#include "platform/Cp850.h"
#include "platform/Signals.h"
#include "settings/SearchMode.h"
#include "support/Numbers.h"
#include "ui/ReplayControl.h"

namespace qw {

namespace {

constexpr std::uint8_t kBlink = 0x80;
// The row of the status area (of four) where page 4 shows the APRS switch.
constexpr int kAprsRow = 4;
constexpr int kPauseLookMs = 300;
// While a message waits on the key thread, the screen is drawn this often.
constexpr int kRefreshMs = 40;
constexpr std::uint16_t kEndToneHz = 840;
constexpr std::uint16_t kEndToneMs[] = {50, 50, 50, 180, 50, 180};
constexpr std::uint16_t kEndToneGapMs = 100;
// The second byte of an extended key follows the 0 at once.
constexpr int kFollowingByteMs = 100;

// The keys that end the program (the key commands' Esc, X and Ctrl+C).
constexpr bool IsEndKey(int key) { return key == 0x1B || key == 'X' || key == 'x' || key == 0x03; }

std::string_view ReplayModeText(std::uint8_t mode) {
  switch (mode) {
    case kReplayOff: return "Aus";
    case kReplayText: return "Alles";
    case kReplayOtherPids: return "FremdPID";
    default: return "?";
  }
}

std::string_view SearchModeText(std::uint8_t mode) {
  switch (mode) {
    case kSearchOff: return "aus";
    case kSearchInclude: return "EINSCHL.";
    case kSearchExclude: return "AUSSCHL.";
    default: return "?";
  }
}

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

void Screen::WriteNumber(std::int32_t value) { out_.Write(LongToText(value)); }

void Screen::DrawStatus() {
  MonitorLock::Guard hold(lock_);
  PauseOn();
  SelectStatusArea();
  out_.SetTextAttr(settings_.Farbe_Status_Hintergrund);
  out_.Clear();
  // The cursor is seen only at the end of an expression being typed (page 2 puts it).
  out_.Grid().HideCursor();
  switch (statusPage_) {
    case 3: WritePage3(); break;
    case 4: WritePage4(); break;
    default:
      WriteCommonRow();
      if (statusPage_ == 2)
        WritePage2();
      else
        WritePage1();
      WriteLegend();
      break;
  }
  SelectMonitorWindow();
  PauseOff();
}

void Screen::WriteCommonRow() {
  const StatusCounters* counters = views_.counters;
  auto count = [counters](std::int32_t (StatusCounters::*get)() const) {
    return counters != nullptr ? (counters->*get)() : 0;
  };
  out_.SetTextAttr(settings_.Farbe_Status_Hintergrund);
  out_.Write("T=Textkörper("_cp);
  out_.Write(OnOffText(settings_.AxBody));
  out_.Write(")");
  out_.Write(" R=Broadcast RX(");
  out_.Write(OnOffText(settings_.BCRx));
  out_.Write(",");
  WriteNumber(count(&StatusCounters::BcFramesReceived));
  out_.Write("/");
  WriteNumber(count(&StatusCounters::BcFilesStored));
  out_.Write(")");
  out_.Write(" M=MailSpy(");
  out_.Write(OnOffText(settings_.MailSpy));
  out_.Write(",");
  WriteNumber(count(&StatusCounters::MailsDetected));
  out_.Write("/");
  WriteNumber(count(&StatusCounters::MailsStored));
  out_.Write(")");
  out_.Write(" S=Spy(");
  out_.Write(OnOffText(settings_.Spy));
  out_.Write(",");
  WriteNumber(count(&StatusCounters::OpenSpyCount));
  out_.Write(")");
  out_.LineEnd();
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

void Screen::WritePage1() {
  out_.SetTextAttr(settings_.Farbe_Status_Seite1);
  out_.Write("A=AX25 zeigen(");
  out_.Write(OnOffText(settings_.ShowAX));
  out_.Write(") F=Fremd-PID zeigen(");
  out_.Write(OnOffText(settings_.ShowFremdPID));
  out_.Write(") J=RR zeigen(");
  out_.Write(OnOffText(!settings_.OnlyDataFrames));
  out_.Write(") C=//Comp(");
  out_.Write(OnOffText(settings_.COMP));
  out_.Write(")");
  out_.LineEnd();
  const std::uint8_t replayMode = views_.replay != nullptr ? views_.replay->ReplayMode() : std::uint8_t{kReplayOff};
  out_.Write("P=rePlay erzeugen(");
  out_.Write(ReplayModeText(replayMode));
  out_.Write(") B=Binärdaten("_cp);
  out_.Write(OnOffText(settings_.Binaer));
  out_.Write(") Q=Piepen(");
  out_.Write(OnOffText(settings_.Beep));
  out_.Write(") V=Statusmeld.(");
  out_.Write(OnOffText(settings_.SystemMeldungen));
  out_.Write(")");
}

void Screen::WritePage2() {
  const std::uint8_t page = settings_.Farbe_Status_Seite2;
  // Only the expression being typed stands in the input colour (the original showed
  // both so, and which one took the keys could not be seen).
  const std::uint8_t dataField = inputActive_ && inputField_ == InputField::Data ? settings_.Farbe_Eingabe_Feld : page;
  const std::uint8_t headerField =
      inputActive_ && inputField_ == InputField::Header ? settings_.Farbe_Eingabe_Feld : page;
  out_.SetTextAttr(page);
  out_.Write("Strg+D=Daten suchen(");
  out_.Write(SearchModeText(settings_.SuchData));
  out_.Write(") D=");
  out_.SetTextAttr(dataField);
  out_.Write("Daten-Suchausdruck:\"");
  out_.Write(settings_.SuchDataString);
  if (inputActive_ && inputField_ == InputField::Data) out_.Grid().ShowCursorHere();
  out_.Write("\"  ");
  out_.SetTextAttr(page);
  out_.LineEnd();
  out_.Write("Strg+H=Headersuche(");
  out_.Write(SearchModeText(settings_.SuchHeader));
  out_.Write(")  H=");
  out_.SetTextAttr(headerField);
  out_.Write("Headerausdruck:\"");
  out_.Write(settings_.SuchHeaderString);
  if (inputActive_ && inputField_ == InputField::Header) out_.Grid().ShowCursorHere();
  out_.Write("\"  ");
}

void Screen::WriteLegend() {
  out_.SetTextAttr(settings_.Farbe_Status_Hintergrund);
  out_.LineEnd();
  out_.Write("TAB=Statusanz.wechs. <Leer>,N=Pause  ESC=Ende ");
  out_.Write(identity_.title);
  out_.Write(" & Rückkehr zu OS/2"_cp);
}

// The counts as a table in the rows above the last: written as one wrapped line, followed
// by two line ends, large counts would push the start of the list out at the top.
void Screen::WritePage3() {
  const VioWindow& area = out_.Grid().Window();
  if (views_.pidStatistics != nullptr)
    views_.pidStatistics->WritePidTable(out_, area.right - area.left + 1, ConsoleOutput::kStatusRows - 1);
  // The last row, whatever the statistics took: the malformed frames and key E.
  out_.MoveCursor(1, ConsoleOutput::kStatusRows);
  out_.Write("E=Fehlerrahmen zeigen(");
  out_.Write(OnOffText(settings_.ShowBad));
  out_.Write(") fehlerhafte Rahmen:");
  WriteNumber(views_.counters != nullptr ? views_.counters->MalformedFrames() : 0);
}

void Screen::WritePage4() {
  out_.Write("Nr. netto/brutto      netto/Brutto/Verlust       ID      Calls");
  out_.LineEnd();
  const int count = SpySlotCount();
  auto wrap = [count](int cursor) { return cursor < 1 ? count : cursor > count ? 1 : cursor; };
  int cursor = wrap(spyCursor_);
  SpyView* spies = views_.spies;
  if (spies != nullptr && count > 0) {
    for (int looked = 0; looked < count + 1 && !spies->SpyInUse(cursor); ++looked) cursor = wrap(cursor + spyStep_);
    if (spies->SpyInUse(cursor)) spies->WriteSpyLine(out_, cursor);
  }
  spyCursor_ = static_cast<std::int16_t>(cursor);
  out_.Write(" <-  ->  F5");
  // The last row: the APRS switch (key G) and the station's locator.
  out_.MoveCursor(1, kAprsRow);
  out_.Write("G=APRS zeigen(");
  out_.Write(OnOffText(settings_.ShowAPRS));
  out_.Write(")");
  if (!settings_.MyLocator.Empty()) {
    out_.Write(" MyLocator=");
    out_.Write(settings_.MyLocator);
  }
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
