#pragma once
// The text console as a cell grid: rows x columns (80, the PC's, unless a wider terminal
// asks for more), each cell a CP850 byte and a PC attribute byte (bits 0-3 foreground,
// 4-6 background, 7 blink). A character that CP850 lacks (received UTF-8 text) stands in
// a cell of byte 0 and is kept beside the cells (GlyphAt); a wide one takes two cells,
// the second marked kWideRight. A byte 0 written as text is a blank, as on the PC. Output goes to the current window at
// its cursor; CR goes to column 1, LF one row down, text wraps at the window's right edge and a feed below the last row
// scrolls the window up by one row, the new row blank in the current attribute. Backends render the grid.
//
// The text cursor that the user sees is separate from the output cursor: it is hidden
// unless ShowCursorHere placed it (at a field being typed into).
//
// Where nothing reads the cells (line mode prints the monitor window's text as it comes
// and shows no status area), KeepCells(false) stops storing them: writes then only move
// the cursor, with the same wrapping and line feeds, since what follows a write may still
// depend on the cursor's column. A writer that scans the text itself (line mode's output)
// moves the cursor with AdvanceGlyphs, AdvanceReturn and AdvanceFeed as it goes.

#include <cstdint>
#include <string_view>
#include <vector>

namespace qw {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
};

// A window in 1-based, inclusive screen coordinates.
struct VioWindow {
  int left = 1;
  int top = 1;
  int right = 80;
  int bottom = 25;
};

class Vio {
 public:
  static constexpr int kColumns = 80;
  // GlyphAt of the right half of a wide character.
  static constexpr char32_t kWideRight = 0xFFFFFFFE;

  explicit Vio(int rows = 25, int columns = kColumns);

  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  // A new size (rows at least 5, columns at least 80). The new grid's rows 1..keepRows
  // are the old rows from + 1..from + keepRows, as far as they fit; the rest is blank in
  // `blankAttr`. The window becomes the whole screen, the cursor 1,1.
  void Resize(int rows, int columns, int from, int keepRows, std::uint8_t blankAttr);
  // Whether writes and clears store their cells (the default) or only move the cursor.
  void KeepCells(bool keep) { keepCells_ = keep; }
  void SetWindow(const VioWindow& window);
  const VioWindow& Window() const { return window_; }

  void SetAttr(std::uint8_t attr) { attr_ = attr; }
  std::uint8_t Attr() const { return attr_; }

  // Writes bytes at the cursor, interpreting CR and LF; other bytes are glyphs.
  void Write(std::string_view bytes);
  // Writes one character that has no CP850 byte, `width` (1 or 2) columns wide, at the
  // cursor; one of two columns that does not fit the row goes to the next, the last
  // column left blank.
  void WriteGlyph(char32_t cp, int width);
  // Fills the window with blanks in the current attribute; cursor to 1,1.
  void Clear();

  // The cursor moves of a write without cells, for a writer that finds the CRs and LFs
  // itself: a run of `count` glyphs (no CR or LF among them), a CR, an LF.
  void AdvanceGlyphs(std::size_t count) {
    const std::size_t written = static_cast<std::size_t>(column_ - 1) + count;
    if (written < WindowWidth()) {
      column_ = static_cast<int>(written) + 1;
      return;
    }
    Wrap(written);
  }
  void AdvanceReturn() { column_ = 1; }
  void AdvanceFeed() {
    if (row_ < window_.bottom - window_.top + 1) ++row_;
  }

  // Cursor, 1-based, relative to the window.
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  void MoveCursor(int column, int row);

  // A cell in 1-based screen coordinates, as the screen shows it: where an overlay is
  // set, its cells stand in place of this grid's.
  const Cell& At(int row, int column) const {
    if (overlay_ != nullptr && row <= overlay_->rows_ && column <= overlay_->columns_) return overlay_->At(row, column);
    return cells_[Index(row, column)];
  }
  // The character a cell shows, overlay included: its byte's glyph (TerminalGlyphs.h),
  // or for a cell of byte 0 the character kept for it (a blank when none is), or
  // kWideRight.
  char32_t GlyphAt(int row, int column) const;
  // Counts every change of what At shows, so a renderer can tell when to draw.
  std::uint64_t Generation() const { return generation_ + (overlay_ != nullptr ? overlay_->Generation() : 0); }

  // Another grid shown over this one's top left corner (a window that takes the
  // monitor window's place for a while), or none. This grid keeps receiving output
  // underneath and shows it again when the overlay goes.
  void SetOverlay(const Vio* overlay);
  const Vio* Overlay() const { return overlay_; }

  // The visible cursor: ShowCursorHere puts it at the output cursor, HideCursor hides
  // it. Its place is in screen coordinates.
  void ShowCursorHere();
  void HideCursor() { cursorShown_ = false; }
  bool CursorShown() const { return cursorShown_; }
  int ShownCursorRow() const { return shownRow_; }
  int ShownCursorColumn() const { return shownColumn_; }

 private:
  // Rows are stored through an indirection, so that scrolling a full-width window
  // moves row numbers instead of cells.
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(rowMap_[static_cast<std::size_t>(row - 1)] * columns_ + (column - 1));
  }
  std::size_t WindowWidth() const { return static_cast<std::size_t>(window_.right - window_.left + 1); }
  void LineFeed();
  void ScrollUp();
  // Write without cells: the cursor moves as Write would move it.
  void Advance(std::string_view bytes);
  // AdvanceGlyphs past the window's right edge: `written` columns from the row's start.
  void Wrap(std::size_t written);

  int rows_;
  int columns_;
  std::vector<Cell> cells_;
  // The characters of the cells of byte 0, by the cells' index; 0 for a blank.
  std::vector<char32_t> glyphs_;
  std::vector<int> rowMap_;  // screen row - 1 -> stored row
  VioWindow window_;
  std::uint8_t attr_ = 0x07;
  int column_ = 1;
  int row_ = 1;
  bool keepCells_ = true;
  std::uint64_t generation_ = 0;
  bool cursorShown_ = false;
  int shownRow_ = 1, shownColumn_ = 1;
  const Vio* overlay_ = nullptr;
};

}  // namespace qw
