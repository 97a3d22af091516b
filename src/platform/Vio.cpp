#include "platform/Vio.h"

#include <algorithm>

namespace qw {

Vio::Vio(int rows)
    : rows_(std::clamp(rows, 5, 255)),
      cells_(static_cast<std::size_t>(rows_ * kColumns)),
      rowMap_(static_cast<std::size_t>(rows_)) {
  for (int r = 0; r < rows_; ++r) rowMap_[static_cast<std::size_t>(r)] = r;
  window_ = VioWindow{1, 1, kColumns, rows_};
}

void Vio::SetWindow(const VioWindow& window) {
  window_.left = std::clamp(window.left, 1, kColumns);
  window_.right = std::clamp(window.right, window_.left, kColumns);
  window_.top = std::clamp(window.top, 1, rows_);
  window_.bottom = std::clamp(window.bottom, window_.top, rows_);
  MoveCursor(column_, row_);
}

void Vio::MoveCursor(int column, int row) {
  column_ = std::clamp(column, 1, window_.right - window_.left + 1);
  row_ = std::clamp(row, 1, window_.bottom - window_.top + 1);
}

void Vio::Clear() {
  for (int r = window_.top; r <= window_.bottom; ++r)
    for (int c = window_.left; c <= window_.right; ++c) cells_[Index(r, c)] = Cell{' ', attr_};
  column_ = 1;
  row_ = 1;
  ++generation_;
}

void Vio::ScrollUp() {
  if (window_.left == 1 && window_.right == kColumns) {
    auto first = rowMap_.begin() + (window_.top - 1);
    std::rotate(first, first + 1, rowMap_.begin() + window_.bottom);
    Cell* row = &cells_[Index(window_.bottom, 1)];
    std::fill(row, row + kColumns, Cell{' ', attr_});
    return;
  }
  for (int r = window_.top; r < window_.bottom; ++r)
    for (int c = window_.left; c <= window_.right; ++c) cells_[Index(r, c)] = cells_[Index(r + 1, c)];
  for (int c = window_.left; c <= window_.right; ++c) cells_[Index(window_.bottom, c)] = Cell{' ', attr_};
}

void Vio::LineFeed() {
  if (row_ < window_.bottom - window_.top + 1)
    ++row_;
  else
    ScrollUp();
}

void Vio::Write(std::string_view bytes) {
  const int width = window_.right - window_.left + 1;
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b == 0x0D) {
      column_ = 1;
      ++i;
      continue;
    }
    if (b == 0x0A) {
      LineFeed();
      ++i;
      continue;
    }
    // A run of glyphs up to the next CR or LF or the end of the row.
    Cell* row = &cells_[Index(window_.top + row_ - 1, window_.left)];
    while (i < n && column_ <= width) {
      b = static_cast<std::uint8_t>(bytes[i]);
      if (b == 0x0D || b == 0x0A) break;
      row[column_ - 1] = Cell{b, attr_};
      ++column_;
      ++i;
    }
    // Like the PC console, the cursor wraps as soon as the last column is written.
    if (column_ > width) {
      column_ = 1;
      LineFeed();
    }
  }
  ++generation_;
}

}  // namespace qw
