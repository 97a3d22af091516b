#pragma once
// The terminal backend: stdin and stdout are terminals. Curses (wide-character build)
// shows the grid full screen: CP850 bytes as their Unicode glyphs (TerminalGlyphs.h),
// PC attributes as colour pairs (TerminalStyle.h), none where NO_COLOR is set. It draws at a steady rate, never per
// character: Render copies the grid when it changed and draws what differs from the
// last drawing, at most every kMinFrameMs; RenderNow (after a key) draws at once. When the program ends (Finish) curses
// gives the terminal back and the final screen is printed on its normal screen, so it stays visible after the program
// (TerminalFinalScreen.h).
//
// Size: the grid has the terminal's rows and at least 80 columns (as many as a wider
// terminal has), and follows a resize (TakeResize). Where the terminal is smaller than
// 80x25, the grid's last rows (the status area) stay at its bottom, and the top row
// shows a hint that the window is too small. The text cursor is hidden unless the grid
// shows it (at a search expression being typed).
//
// Threads: curses is not thread-safe, so every curses call happens on the thread that
// started the backend (the main thread): Render, Finish and the key source. The
// speaker may be used from any thread: a bell asked for on another thread rings at the
// next Render.
//
// Signals: curses takes SIGINT and SIGTERM for itself (it would leave at once) when they
// are at their defaults at Start; the program's own handlers, installed with sigaction
// before or after Start, keep or replace them. Keys are read raw, so Ctrl+C arrives as
// the key byte 3 and Ctrl+S/Ctrl+Q/Ctrl+Z as keys too.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "platform/ConsoleBackend.h"
#include "platform/SoundSpeaker.h"
#include "platform/TerminalKeySource.h"
#include "platform/TerminalStyle.h"
#include "platform/Vio.h"

struct screen;  // curses' SCREEN

namespace qw {

class TerminalBackend : public ConsoleBackend, private Bell {
 public:
  static constexpr int kMinFrameMs = 25;

  // Takes the terminal on stdin and stdout; null when they are not terminals or curses
  // cannot drive this one (an unknown TERM, or one without cursor addressing).
  static std::unique_ptr<TerminalBackend> Start();
  // Gives the terminal back if Finish has not.
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  int Rows() const override { return rows_; }
  int Columns() const override { return columns_; }
  bool TakeResize(int& rows, int& columns) override;
  bool Interactive() const override { return true; }
  void MessageLine(std::string_view) override {}
  void Render(const Vio& vio) override {
    Snapshot(vio);
    Present();
  }
  void RenderNow(const Vio& vio) override {
    Snapshot(vio);
    Present(true);
  }
  // The halves of Render: Snapshot copies the grid (cheap; needs the grid's lock),
  // Present draws the copy (needs no lock; it may wait for a slow terminal), at most
  // every kMinFrameMs unless `atOnce`.
  void Snapshot(const Vio& vio);
  void Present(bool atOnce = false);
  void Finish(const Vio& vio) override;
  KeySource& Keys() override { return keys_; }
  Speaker& Sound() override { return speaker_; }

  TerminalColours Colours() const { return scheme_.Colours(); }
  void KeepReadable(std::span<const std::uint8_t> attrs) override;

 private:
  TerminalBackend(screen* term, bool utf8);
  void Ring() override;
  void Draw(bool everything);
  // Gives curses the colours of a pair (pair 0: the terminal's default colours).
  void SetPair(int pair);
  // The hint of a terminal smaller than 80x25, over its top row (the grid's row
  // skippedRows + 1).
  void DrawSizeHint(int skippedRows);
  void End();

  screen* screen_;
  const bool utf8_;
  const std::thread::id cursesThread_;
  int rows_ = 25;
  int columns_ = Vio::kColumns;
  TerminalScheme scheme_;
  bool resized_ = false;
  std::atomic<bool> ended_{false};
  TerminalKeySource keys_;
  SoundSpeaker speaker_;
  std::atomic<int> bells_{0};

  std::vector<Cell> snapshot_;
  std::vector<Cell> drawn_;
  // The characters of the cells of byte 0 (Vio::GlyphAt), 0 for the others.
  std::vector<char32_t> snapshotGlyphs_;
  std::vector<char32_t> drawnGlyphs_;
  int snapshotRows_ = 0;
  int snapshotColumns_ = 0;
  std::uint64_t snapshotGeneration_ = 0;
  bool haveSnapshot_ = false;
  bool snapshotDrawn_ = false;
  bool drewOnce_ = false;
  int cursorRow_ = 1, cursorColumn_ = 1;  // screen coordinates, 1-based
  bool cursorShown_ = false;
  int drawnCursorRow_ = 0, drawnCursorColumn_ = 0;
  int drawnCursorShown_ = -1;  // -1: not drawn yet
  std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace qw
