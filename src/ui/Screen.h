#pragma once
// Screen: the console's screen state and everything drawn around the monitor window:
// the switch between the monitor window and the four-row status area (each keeps its
// own cursor), the pause flag that holds the reader thread back, the status page shown
// (StatusPages.h writes the pages), the message that waits for the space bar, the
// banner, and the console's start and end hooks.
//
// Threads: every operation takes the monitor lock itself (it is recursive, so callers
// that already hold it for a frame or a key command lose nothing); a wait for a key and
// a tone are made with the lock given up. Paused() is read without the lock.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Speaker.h"
#include "settings/Settings.h"
#include "ui/ConsoleOutput.h"
#include "ui/KeyRouter.h"
#include "ui/MonitorLock.h"
#include "ui/MonitorViews.h"
#include "ui/ProgramIdentity.h"
#include "ui/ScreenRefresh.h"
#include "ui/StatusDisplay.h"
#include "ui/StatusPages.h"

namespace qw {

class Screen : public StatusDisplay {
 public:
  // interactive: a person at a terminal sees the status area and answers messages.
  // When false (line mode) a pause message is written as a line into the monitor
  // window and does not wait.
  Screen(ConsoleOutput& out, Settings& settings, MonitorLock& lock, KeyRouter& keys, Speaker& speaker,
         bool interactive);

  // The objects above the console that the pages read (any may be null).
  void Connect(const MonitorViews& views);
  const MonitorViews& Views() const { return views_; }
  // What draws the terminal while a message waits on the key thread (null: nothing,
  // as for the memory console and line mode).
  void SetRefresh(ScreenRefresh* refresh) { refresh_ = refresh; }

  // Console start hook: status page drawn, monitor window selected and cleared. The
  // number of screen rows is the grid's, which the backend made from the terminal.
  void StartConsole();
  // Console end hook: the end tune when Beep is on, a line end, the status area
  // cleared in Farbe_DOS, the banner in the monitor window.
  void EndConsole();

  // The program's title becomes `title`, its version the release date, a blank and the
  // build stamp (each cut to 90 bytes); then the status area is drawn again.
  void SetProgramIdentity(std::string_view title, std::string_view releaseDate);
  const ProgramIdentity& Identity() const { return identity_; }

  void SelectMonitorWindow();
  void SelectStatusArea();

  // A PauseOn while paused is counted; PauseOff releases one count, and the pause
  // ends when no count is left (the first PauseOn is not counted).
  void PauseOn();
  void PauseOff();
  bool Paused() const { return paused_.load(); }
  std::uint16_t PauseCount() const;

  // For the reader thread, around each frame it hands to the pipeline: waits while
  // Paused (looking again every 300 ms, without the lock), then holds one level of the
  // monitor lock for its lifetime. A pause that began in the meantime is seen under the
  // lock, which is given back, and the wait goes on; so no frame is processed while a
  // message holds the pause. Once `stop` is set the wait ends without the lock:
  // Entered() is false.
  class FrameTurn {
   public:
    FrameTurn(Screen& screen, const std::atomic<bool>& stop);
    FrameTurn(const FrameTurn&) = delete;
    FrameTurn& operator=(const FrameTurn&) = delete;
    bool Entered() const { return hold_.has_value(); }

   private:
    std::optional<MonitorLock::Guard> hold_;
  };

  void DrawStatus() override;
  // The terminal took a new size: the console follows it and the status area is drawn
  // again at the new bottom.
  void Resize(int rows, int columns);
  // The message waits for the space bar; Esc, X and Ctrl+C end the wait and ask for
  // the program's end (EndAsked), as they would anywhere else. An empty message is a
  // page of a listing, shown as such ("  Liste").
  void ShowPauseMessage(std::string_view message) override;
  // A key that ends the program ended a message's wait: the program is to end, and
  // every message from then on returns at once.
  bool EndAsked() const { return endAsked_.load(); }
  // Farbe_DOS; ProgramTitle, a blank, ProgramVersion, a line end.
  void ShowBanner();

  // The screen state the key commands change (1..4 for the page; SpyStep +1 or -1).
  int ScreenLines() const { return out_.ScreenLines(); }
  int MonitorHeight() const { return out_.MonitorHeight(); }
  int StatusPage() const { return statusPage_; }
  void SetStatusPage(int page) { statusPage_ = page; }
  std::int16_t SpyCursor() const { return spyCursor_; }
  void SetSpyCursor(std::int16_t cursor) { spyCursor_ = cursor; }
  int SpyStep() const { return spyStep_; }
  void SetSpyStep(int step) { spyStep_ = step < 0 ? -1 : 1; }
  bool InputActive() const { return inputActive_; }
  void SetInputActive(bool active) { inputActive_ = active; }
  // The expression being typed while InputActive.
  void SetInputField(InputField field) { inputField_ = field; }
  // The spy table's size, kSpySlotCount while no spy view is connected.
  int SpySlotCount() const;

  bool Interactive() const { return interactive_; }
  // A message that waits for the space bar stands in the status area.
  bool MessageShown() const { return messageShown_; }
  ConsoleOutput& Out() { return out_; }
  MonitorLock& Lock() { return lock_; }

 private:
  void WaitForSpaceBar(KeyRouter::MessageWait& wait);
  // The waiting message in the status area (under the lock).
  void DrawMessage();

  ConsoleOutput& out_;
  Settings& settings_;
  MonitorLock& lock_;
  KeyRouter& keys_;
  Speaker& speaker_;
  const bool interactive_;
  MonitorViews views_;
  ScreenRefresh* refresh_ = nullptr;
  ProgramIdentity identity_;

  std::atomic<bool> paused_{false};
  std::uint16_t pauseCount_ = 0;
  int statusPage_ = 1;
  std::int16_t spyCursor_ = 1;
  int spyStep_ = 1;
  bool inputActive_ = false;
  InputField inputField_ = InputField::Data;
  // The message that waits for the space bar, while one does.
  ShortText message_;
  bool messageShown_ = false;
  std::atomic<bool> endAsked_{false};
};

}  // namespace qw
