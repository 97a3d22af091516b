#pragma once
// A console backend shows the cell grid to the user and gives the program its keys
// and its speaker. Two exist: the terminal (stdin and stdout are terminals: full
// screen with curses) and line mode (stdout is not a terminal: the monitor window's
// text as UTF-8 lines on stdout, keys from stdin). Tests use the grid itself.
//
// Wiring: the grid is made with Rows() rows; line mode's MonitorTextOutput receives the
// monitor window's text from the output sink instead of the grid's cells. The main thread
// calls Render at a steady rate (every 30-50 ms, e.g. between key waits) and Finish
// once at the end, both with the lock that guards the grid held. Keys are read on the
// main thread only; the speaker may be used from any thread (without that lock).

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/Keyboard.h"
#include "platform/Speaker.h"
#include "platform/Vio.h"

namespace qw {

class JournalLines;
class LineModeOutput;

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Rows of the screen: the grid's row count (the video mode's rows).
  virtual int Rows() const = 0;
  // Columns of the grid: 80, or as many as a wider terminal has.
  virtual int Columns() const { return Vio::kColumns; }
  // True once when the screen has taken another size since the last call (or since the
  // start), with the grid's new rows and columns; called with the lock that guards the
  // grid held, on the thread that renders.
  virtual bool TakeResize(int& /*rows*/, int& /*columns*/) { return false; }
  // The colours that must stay readable (the settings' default colours): a pair of these
  // that reads below 4.5:1 is made to read (TerminalStyle.h). The attributes keep their
  // meaning.
  virtual void KeepReadable(std::span<const std::uint8_t> /*attrs*/) {}
  // A person at a full-screen terminal (status area, messages that wait for a key).
  virtual bool Interactive() const = 0;
  // Where the monitor window's text is printed instead of kept in the grid's cells (line
  // mode), or nullptr.
  virtual LineModeOutput* MonitorTextOutput() { return nullptr; }
  // Where the station service writes what the monitor window says to the user, or nullptr.
  virtual JournalLines* Journal() { return nullptr; }
  // A message that stands in the status area on a terminal; line mode prints it as a
  // line of its own (the terminal shows it in the grid and ignores this).
  virtual void MessageLine(std::string_view bytes) = 0;
  // Brings the screen up to date (the terminal draws what changed, line mode writes
  // out what it buffered).
  virtual void Render(const Vio& vio) = 0;
  // Brings the screen up to date at once, whenever it was drawn last: after a key, so
  // that the key's effect shows without waiting for the steady rate.
  virtual void RenderNow(const Vio& vio) { Render(vio); }
  // The end: the terminal leaves full-screen mode with the final screen still shown;
  // line mode ends its unfinished line and writes everything out.
  virtual void Finish(const Vio& vio) = 0;

  virtual KeySource& Keys() = 0;
  virtual Speaker& Sound() = 0;
};

// The backend for this process: the terminal when stdin and stdout are terminals and
// curses can drive this one, else line mode.
std::unique_ptr<ConsoleBackend> OpenConsoleBackend();

}  // namespace qw
