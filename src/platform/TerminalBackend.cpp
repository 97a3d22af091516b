#include "platform/TerminalBackend.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/GlyphWidth.h"
#include "platform/TerminalFinalScreen.h"
#include "platform/TerminalGlyphs.h"

namespace qw {
namespace {

bool Utf8Locale() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// The rows of the screen the monitor is laid out for.
constexpr int kMinRows = 25;

// The hint a terminal smaller than 80x25 shows in its top row.
std::string SizeHintText(int columns, int rows) {
  return " Fenster zu klein (" + std::to_string(columns) + "x" + std::to_string(rows) +
         "): Quelwick braucht 80x25 Zeichen ";
}

// Glyphs need a UTF-8 character type; where the user's locale is not one, the C
// library's own C.UTF-8 is taken (only LC_CTYPE: messages, numbers and times are
// not touched).
bool UseUtf8() {
  std::setlocale(LC_CTYPE, "");
  if (Utf8Locale()) return true;
  std::setlocale(LC_CTYPE, "C.UTF-8");
  return Utf8Locale();
}

void WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

std::unique_ptr<TerminalBackend> TerminalBackend::Start() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  const bool utf8 = UseUtf8();
  SCREEN* term = newterm(nullptr, stdout, stdin);
  if (term == nullptr) return nullptr;
  set_term(term);
  // A terminal that cannot place the cursor (TERM=dumb) cannot show a screen: line
  // mode serves it better.
  const char* cup = tigetstr("cup");
  if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
    endwin();
    delscreen(term);
    return nullptr;
  }
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(term, utf8));
}

TerminalBackend::TerminalBackend(screen* term, bool utf8)
    : screen_(term),
      utf8_(utf8),
      cursesThread_(std::this_thread::get_id()),
      keys_(resized_, ended_),
      speaker_(this, SoundSpeaker::VirtualConsoleFd(STDIN_FILENO)) {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  set_escdelay(25);
  // NO_COLOR (no-color.org): no colours at all; bold and reverse video keep the marks.
  const char* noColour = std::getenv("NO_COLOR");
  const char* termType = std::getenv("TERM");
  if ((noColour == nullptr || *noColour == '\0') && has_colors() && start_color() == OK) {
    scheme_ = TerminalScheme(ChooseTerminalColours(true, COLORS, COLOR_PAIRS),
                             PaletteOfTerminal(termType != nullptr ? termType : ""));
    for (int pair = 0; pair < scheme_.PairCount(); ++pair) SetPair(pair);
  }
  rows_ = std::max(LINES, 1);
  columns_ = std::max(COLS, Vio::kColumns);
  werase(stdscr);
}

void TerminalBackend::SetPair(int pair) {
  int fg = 0, bg = 0;
  scheme_.PairColours(pair, fg, bg);
  // Pair 0 is the terminal's default; it becomes the PC's light grey on black.
  if (pair == 0)
    assume_default_colors(fg, bg);
  else
    init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
}

void TerminalBackend::KeepReadable(std::span<const std::uint8_t> attrs) {
  if (ended_) return;
  bool changed = false;
  for (std::uint8_t attr : attrs) {
    if (!scheme_.MakeReadable(attr)) continue;
    SetPair(scheme_.Style(attr).pair);
    changed = true;
  }
  if (changed) resized_ = true;  // everything is drawn again in the new colours
}

bool TerminalBackend::TakeResize(int& rows, int& columns) {
  if (ended_) return false;
  const int nowRows = std::max(LINES, 1);
  const int nowColumns = std::max(COLS, Vio::kColumns);
  if (nowRows == rows_ && nowColumns == columns_) return false;
  rows_ = nowRows;
  columns_ = nowColumns;
  rows = rows_;
  columns = columns_;
  return true;
}

TerminalBackend::~TerminalBackend() { End(); }

void TerminalBackend::End() {
  if (ended_.exchange(true)) return;
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
}

void TerminalBackend::Ring() {
  if (ended_) {
    WriteAll(STDOUT_FILENO, "\a");
  } else if (std::this_thread::get_id() == cursesThread_) {
    beep();
  } else {
    ++bells_;  // rung by the curses thread at its next Render
  }
}

void TerminalBackend::Snapshot(const Vio& vio) {
  if (vio.CursorShown()) {
    cursorRow_ = vio.ShownCursorRow();
    cursorColumn_ = vio.ShownCursorColumn();
  } else {
    const VioWindow& w = vio.Window();
    cursorRow_ = w.top + vio.CursorRow() - 1;
    cursorColumn_ = w.left + vio.CursorColumn() - 1;
  }
  cursorShown_ = vio.CursorShown();
  if (haveSnapshot_ && vio.Generation() == snapshotGeneration_ && vio.Rows() == snapshotRows_ &&
      vio.Columns() == snapshotColumns_)
    return;
  snapshotRows_ = vio.Rows();
  snapshotColumns_ = vio.Columns();
  snapshot_.resize(static_cast<std::size_t>(snapshotRows_ * snapshotColumns_));
  snapshotGlyphs_.resize(snapshot_.size());
  std::size_t i = 0;
  for (int r = 1; r <= snapshotRows_; ++r) {
    for (int c = 1; c <= snapshotColumns_; ++c) {
      const Cell& cell = vio.At(r, c);
      snapshotGlyphs_[i] = cell.ch == 0 ? vio.GlyphAt(r, c) : 0;
      snapshot_[i++] = cell;
    }
  }
  snapshotGeneration_ = vio.Generation();
  haveSnapshot_ = true;
  snapshotDrawn_ = false;
}

void TerminalBackend::Present(bool atOnce) {
  if (ended_ || !haveSnapshot_) return;
  if (bells_.exchange(0) > 0) beep();
  const bool cursorMoved = cursorRow_ != drawnCursorRow_ || cursorColumn_ != drawnCursorColumn_ ||
                           static_cast<int>(cursorShown_) != drawnCursorShown_;
  if (snapshotDrawn_ && !cursorMoved && !resized_) return;
  const auto now = std::chrono::steady_clock::now();
  if (drewOnce_ && !resized_ && !atOnce && now - lastDraw_ < std::chrono::milliseconds(kMinFrameMs)) return;
  Draw(!drewOnce_ || resized_);
  lastDraw_ = now;
}

void TerminalBackend::Draw(bool everything) {
  if (resized_) {
    clearok(curscr, TRUE);
    resized_ = false;
    everything = true;
  }
  if (drawn_.size() != snapshot_.size()) {
    drawn_.assign(snapshot_.size(), Cell{});
    drawnGlyphs_.assign(snapshot_.size(), 0);
    everything = true;
  }
  // A terminal with fewer rows than the grid shows the grid's last rows: the status
  // area stays at its bottom.
  const int rows = std::min(snapshotRows_, LINES);
  const int skipped = snapshotRows_ - rows;
  const int columns = std::min(snapshotColumns_, COLS);
  for (int r = 0; r < rows; ++r) {
    bool leftDrawn = false;  // the cell before was drawn in this pass
    bool leftWide = false;   // ... and is a wide character
    for (int c = 0; c < columns; ++c) {
      const std::size_t i = static_cast<std::size_t>((r + skipped) * snapshotColumns_ + c);
      const Cell& cell = snapshot_[i];
      char32_t glyph = cell.ch != 0 ? CellGlyph(cell.ch) : snapshotGlyphs_[i];
      const bool rightHalf = glyph == Vio::kWideRight;
      // The right half of a wide character goes with its left half.
      const bool changed =
          cell.ch != drawn_[i].ch || cell.attr != drawn_[i].attr || snapshotGlyphs_[i] != drawnGlyphs_[i];
      if (!everything && !changed && !(rightHalf && leftDrawn)) {
        leftDrawn = leftWide = false;
        continue;
      }
      drawn_[i] = cell;
      drawnGlyphs_[i] = snapshotGlyphs_[i];
      if (rightHalf && leftWide) {
        leftDrawn = leftWide = false;
        continue;
      }
      if (rightHalf) glyph = U' ';  // its left half is gone
      if (!utf8_ && glyph >= 0x80) glyph = U'?';
      leftDrawn = true;
      leftWide = cell.ch == 0 && glyph >= 0x80 && GlyphWidth(glyph) == 2;
      const wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
      const CellStyle style = scheme_.Style(cell.attr);
      attr_t attrs = A_NORMAL;
      if (style.bold) attrs |= A_BOLD;
      if (style.blink) attrs |= A_BLINK;
      if (style.reverse) attrs |= A_REVERSE;
      cchar_t shown;
      setcchar(&shown, text, attrs, static_cast<short>(style.pair), nullptr);
      // The last cell of the screen cannot advance the cursor; curses still shows it.
      mvwadd_wch(stdscr, r, c, &shown);
    }
  }
  if (LINES < kMinRows || COLS < Vio::kColumns) DrawSizeHint(skipped);
  if (static_cast<int>(cursorShown_) != drawnCursorShown_) curs_set(cursorShown_ ? 1 : 0);
  wmove(stdscr, std::clamp(cursorRow_ - skipped, 1, std::max(rows, 1)) - 1,
        std::clamp(cursorColumn_, 1, std::max(columns, 1)) - 1);
  wnoutrefresh(stdscr);
  doupdate();
  drawnCursorRow_ = cursorRow_;
  drawnCursorColumn_ = cursorColumn_;
  drawnCursorShown_ = cursorShown_ ? 1 : 0;
  snapshotDrawn_ = true;
  drewOnce_ = true;
}

void TerminalBackend::DrawSizeHint(int skippedRows) {
  // Over the top row, which holds the oldest text of the monitor window. The grid's
  // cells beneath it are drawn again with the whole screen after the next resize.
  const std::string hint = SizeHintText(COLS, LINES);
  wattr_set(stdscr, A_REVERSE | A_BOLD, 0, nullptr);
  mvwaddnstr(stdscr, 0, 0, hint.c_str(), std::min(static_cast<int>(hint.size()), COLS));
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
  // Cells under the hint must be drawn again once it is gone.
  const int under = std::min(static_cast<int>(hint.size()), std::min(snapshotColumns_, COLS));
  for (int c = 0; c < under; ++c) drawn_[static_cast<std::size_t>(skippedRows * snapshotColumns_ + c)] = Cell{0, 0xFF};
}

void TerminalBackend::Finish(const Vio& vio) {
  if (ended_) return;
  if (bells_.exchange(0) > 0) beep();
  const int columns = COLS;
  End();
  std::fflush(stdout);
  WriteAll(STDOUT_FILENO, FinalScreenText(vio, scheme_, columns));
}

}  // namespace qw
