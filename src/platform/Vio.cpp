#include "platform/Vio.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/ByteWords.h"
#include "platform/TerminalGlyphs.h"

namespace qw {
namespace {

// True when one of the eight bytes is a CR or an LF.
constexpr bool HasCrOrLf(std::uint64_t w) { return HasByte(w, 0x0D) || HasByte(w, 0x0A); }
// The same, or a byte 0 (whose cell's kept character must be cleared).
constexpr bool HasCrLfOrZero(std::uint64_t w) { return HasCrOrLf(w) || HasByte(w, 0x00); }

// Four bytes spread out to the even bytes of a word: b0 b1 b2 b3 -> b0 0 b1 0 b2 0 b3 0
// (in memory order on a little-endian machine).
constexpr std::uint64_t SpreadFour(std::uint64_t four) {
  four = (four | four << 16) & 0x0000FFFF0000FFFFULL;
  return (four | four << 8) & 0x00FF00FF00FF00FFULL;
}

constexpr int kMinRows = 5;
constexpr int kMaxRows = 255;
constexpr int kMaxColumns = 1000;

static_assert(sizeof(Cell) == 2, "a cell is its glyph byte followed by its attribute byte");
// Writing eight cells as two words relies on that byte order.
constexpr bool kWordCells = std::endian::native == std::endian::little;

}  // namespace

Vio::Vio(int rows, int columns)
    : rows_(std::clamp(rows, kMinRows, kMaxRows)),
      columns_(std::clamp(columns, kColumns, kMaxColumns)),
      cells_(static_cast<std::size_t>(rows_ * columns_)),
      glyphs_(cells_.size()),
      rowMap_(static_cast<std::size_t>(rows_)) {
  for (int r = 0; r < rows_; ++r) rowMap_[static_cast<std::size_t>(r)] = r;
  window_ = VioWindow{1, 1, columns_, rows_};
}

void Vio::Resize(int rows, int columns, int from, int keepRows, std::uint8_t blankAttr) {
  Vio grown(rows, columns);
  const int width = std::min(columns_, grown.columns_);
  for (Cell& cell : grown.cells_) cell = Cell{' ', blankAttr};
  for (int r = 1; r <= keepRows && r <= grown.rows_ && from + r <= rows_; ++r) {
    if (from + r < 1) continue;
    const Cell* old = &cells_[Index(from + r, 1)];
    std::copy(old, old + width, &grown.cells_[grown.Index(r, 1)]);
    const char32_t* oldGlyphs = &glyphs_[Index(from + r, 1)];
    std::copy(oldGlyphs, oldGlyphs + width, &grown.glyphs_[grown.Index(r, 1)]);
  }
  rows_ = grown.rows_;
  columns_ = grown.columns_;
  cells_ = std::move(grown.cells_);
  glyphs_ = std::move(grown.glyphs_);
  rowMap_ = std::move(grown.rowMap_);
  window_ = grown.window_;
  column_ = 1;
  row_ = 1;
  cursorShown_ = false;
  ++generation_;
}

void Vio::ShowCursorHere() {
  cursorShown_ = true;
  shownRow_ = window_.top + row_ - 1;
  shownColumn_ = window_.left + column_ - 1;
}

void Vio::SetWindow(const VioWindow& window) {
  window_.left = std::clamp(window.left, 1, columns_);
  window_.right = std::clamp(window.right, window_.left, columns_);
  window_.top = std::clamp(window.top, 1, rows_);
  window_.bottom = std::clamp(window.bottom, window_.top, rows_);
  MoveCursor(column_, row_);
}

void Vio::MoveCursor(int column, int row) {
  column_ = std::clamp(column, 1, window_.right - window_.left + 1);
  row_ = std::clamp(row, 1, window_.bottom - window_.top + 1);
}

void Vio::Clear() {
  if (keepCells_)
    for (int r = window_.top; r <= window_.bottom; ++r)
      for (int c = window_.left; c <= window_.right; ++c) cells_[Index(r, c)] = Cell{' ', attr_};
  column_ = 1;
  row_ = 1;
  ++generation_;
}

void Vio::ScrollUp() {
  if (window_.left == 1 && window_.right == columns_) {
    // The window's top row becomes its bottom row (a rotation by one, as one block move).
    auto first = rowMap_.begin() + (window_.top - 1);
    auto last = rowMap_.begin() + window_.bottom;
    const int top = *first;
    std::copy(first + 1, last, first);
    *(last - 1) = top;
    Cell* row = &cells_[Index(window_.bottom, 1)];
    int c = 0;
    if constexpr (kWordCells) {
      // Four blank cells a word.
      const std::uint64_t blanks = (' ' | std::uint64_t{attr_} << 8) * 0x0001000100010001ULL;
      for (; c + 4 <= columns_; c += 4) std::memcpy(static_cast<void*>(row + c), &blanks, 8);
    }
    std::fill(row + c, row + columns_, Cell{' ', attr_});
    return;
  }
  for (int r = window_.top; r < window_.bottom; ++r)
    for (int c = window_.left; c <= window_.right; ++c) {
      cells_[Index(r, c)] = cells_[Index(r + 1, c)];
      glyphs_[Index(r, c)] = glyphs_[Index(r + 1, c)];
    }
  for (int c = window_.left; c <= window_.right; ++c) cells_[Index(window_.bottom, c)] = Cell{' ', attr_};
}

void Vio::LineFeed() {
  if (row_ < window_.bottom - window_.top + 1)
    ++row_;
  else
    ScrollUp();
}

void Vio::Wrap(std::size_t written) {
  // The cursor wraps as soon as the last column is written, as in Write; without cells
  // a feed below the last row leaves the cursor there.
  const std::size_t width = WindowWidth();
  const int height = window_.bottom - window_.top + 1;
  column_ = static_cast<int>(written % width) + 1;
  const std::size_t feeds = written / width;
  row_ = feeds >= static_cast<std::size_t>(height - row_) ? height : row_ + static_cast<int>(feeds);
}

void Vio::Advance(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    // The glyphs up to the next CR or LF, eight at a time where none of them is one.
    const char* q = p;
    while (end - q >= 8) {
      std::uint64_t word;
      std::memcpy(&word, q, 8);
      if (HasCrOrLf(word)) break;
      q += 8;
    }
    while (q < end && *q != 0x0D && *q != 0x0A) ++q;
    AdvanceGlyphs(static_cast<std::size_t>(q - p));
    if (q == end) break;
    if (*q == 0x0D)
      AdvanceReturn();
    else
      AdvanceFeed();
    p = q + 1;
  }
  ++generation_;
}

void Vio::Write(std::string_view bytes) {
  if (!keepCells_) {
    Advance(bytes);
    return;
  }
  const int width = window_.right - window_.left + 1;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  // The cells are written through byte pointers, which may alias every member: the
  // attribute is read once and the column kept in a local while a run is written.
  const std::uint8_t attr = attr_;
  while (p < end) {
    const auto b = static_cast<std::uint8_t>(*p);
    if (b == 0x0D) {
      column_ = 1;
      ++p;
      continue;
    }
    if (b == 0x0A) {
      LineFeed();
      ++p;
      continue;
    }
    // A run of glyphs up to the next CR or LF or the end of the row.
    int column = column_;
    const std::size_t room = column <= width ? static_cast<std::size_t>(width - column + 1) : 0;
    const char* stop = end - p > static_cast<std::ptrdiff_t>(room) ? p + room : end;
    Cell* cell = &cells_[Index(window_.top + row_ - 1, window_.left)] + (column - 1);
    const char* q = p;
    if constexpr (kWordCells) {
      // Eight glyphs at a time while none of them is a CR or an LF: each glyph byte is
      // spread to every other byte of two words, the attribute put in between.
      const std::uint64_t attrs = attr * 0x0100010001000100ULL;
      while (stop - q >= 8) {
        std::uint64_t word;
        std::memcpy(&word, q, 8);
        if (HasCrLfOrZero(word)) break;
        const std::uint64_t low = SpreadFour(word & 0xFFFFFFFFULL) | attrs;
        const std::uint64_t high = SpreadFour(word >> 32) | attrs;
        std::memcpy(static_cast<void*>(cell), &low, 8);
        std::memcpy(static_cast<void*>(cell + 4), &high, 8);
        cell += 8;
        q += 8;
      }
    }
    for (; q < stop; ++q) {
      const auto g = static_cast<std::uint8_t>(*q);
      if (g == 0x0D || g == 0x0A) break;
      if (g == 0) glyphs_[static_cast<std::size_t>(cell - cells_.data())] = 0;
      cell->ch = g;
      cell->attr = attr;
      ++cell;
    }
    column += static_cast<int>(q - p);
    p = q;
    column_ = column;
    // Like the PC console, the cursor wraps as soon as the last column is written.
    if (column_ > width) {
      column_ = 1;
      LineFeed();
    }
  }
  ++generation_;
}

void Vio::WriteGlyph(char32_t cp, int width) {
  width = width >= 2 ? 2 : 1;
  const int windowWidth = window_.right - window_.left + 1;
  if (width == 2 && windowWidth < 2) {
    cp = U'?';
    width = 1;
  }
  if (!keepCells_) {
    // The cursor moves as below: a blank first where the glyph does not fit the row.
    if (width == 2 && column_ == windowWidth) AdvanceGlyphs(1);
    AdvanceGlyphs(static_cast<std::size_t>(width));
    ++generation_;
    return;
  }
  if (width == 2 && column_ == windowWidth) Write(" ");
  for (int half = 0; half < width; ++half) {
    const std::size_t i = Index(window_.top + row_ - 1, window_.left + column_ - 1);
    cells_[i] = Cell{0, attr_};
    glyphs_[i] = half == 0 ? cp : kWideRight;
    ++column_;
  }
  // Like the PC console, the cursor wraps as soon as the last column is written.
  if (column_ > windowWidth) {
    column_ = 1;
    LineFeed();
  }
  ++generation_;
}

char32_t Vio::GlyphAt(int row, int column) const {
  if (overlay_ != nullptr && row <= overlay_->rows_ && column <= overlay_->columns_)
    return overlay_->GlyphAt(row, column);
  const std::size_t i = Index(row, column);
  const std::uint8_t ch = cells_[i].ch;
  if (ch != 0) return CellGlyph(ch);
  return glyphs_[i] != 0 ? glyphs_[i] : U' ';
}

void Vio::SetOverlay(const Vio* overlay) {
  if (overlay == overlay_) return;
  // Past generations of both grids count, so the sum never repeats one already seen.
  generation_ +=
      1 + (overlay_ != nullptr ? overlay_->Generation() : 0) + (overlay != nullptr ? overlay->Generation() : 0);
  overlay_ = overlay;
}

}  // namespace qw
