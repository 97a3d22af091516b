#include "ui/ConsoleOutput.h"

#include <algorithm>

#include "platform/GlyphWidth.h"

namespace qw {

void ConsoleOutput::SetLineOutput(LineModeOutput* lines) {
  lines_ = lines;
  vio_.KeepCells(lines == nullptr);
}

void ConsoleOutput::WriteToGrid(std::string_view bytes) {
  vio_.Write(bytes);
  if (listener_ && area_ == Area::Monitor) listener_->OnMonitorText(bytes);
}

void ConsoleOutput::WriteGlyph(char32_t cp) {
  int width = GlyphWidth(cp);
  if (width == 0) return;
  if (width < 0) {
    cp = U'\uFFFD';
    width = 1;
  }
  if (lines_ != nullptr && area_ == Area::Monitor) {
    lines_->WriteGlyph(cp, width, &vio_);
    return;
  }
  vio_.WriteGlyph(cp, width);
  if (listener_ && area_ == Area::Monitor) listener_->OnMonitorGlyph(cp);
}

void ConsoleOutput::WriteNotice(std::string_view bytes, std::uint8_t attr) {
  const std::uint8_t kept = TextAttr();
  if (CursorColumn() != 1) LineEnd();
  SetTextAttr(attr);
  WriteLine(bytes);
  SetTextAttr(kept);
}

void ConsoleOutput::SelectMonitorWindow(std::uint8_t monitorDefaultAttr) {
  // Also sets the window when it is current already but not yet laid out.
  if (area_ == Area::Monitor && laidOut_) return;
  laidOut_ = true;
  SetTextAttr(monitorDefaultAttr);
  if (area_ == Area::Status) {
    statusColumn_ = vio_.CursorColumn();
    statusRow_ = vio_.CursorRow();
  }
  area_ = Area::Monitor;
  vio_.SetWindow(VioWindow{1, 1, vio_.Columns(), vio_.Rows() - kStatusRows});
  monitorHeight_ = vio_.Rows() - kStatusRows;
  vio_.MoveCursor(monitorColumn_, monitorRow_);
}

void ConsoleOutput::SelectStatusArea(std::uint8_t statusDefaultAttr) {
  SetTextAttr(statusDefaultAttr);
  if (area_ == Area::Status) return;
  monitorColumn_ = vio_.CursorColumn();
  monitorRow_ = vio_.CursorRow();
  area_ = Area::Status;
  vio_.SetWindow(VioWindow{1, vio_.Rows() - kStatusRows + 1, Vio::kColumns - 1, vio_.Rows()});
  vio_.MoveCursor(statusColumn_, statusRow_);
}

void ConsoleOutput::Resize(int rows, int columns, std::uint8_t blankAttr) {
  const int oldHeight = vio_.Rows() - kStatusRows;
  int cursorRow = area_ == Area::Monitor ? vio_.CursorRow() : monitorRow_;
  int cursorColumn = area_ == Area::Monitor ? vio_.CursorColumn() : monitorColumn_;
  const std::uint8_t attr = vio_.Attr();
  // The monitor window keeps its rows from the top; where it shrinks, its oldest rows go,
  // so that the row of the cursor stays.
  const int newHeight = std::max(rows, 5) - 4;
  const int from = std::max(0, cursorRow - newHeight);
  vio_.Resize(rows, columns, from, std::min(oldHeight, newHeight), blankAttr);
  vio_.SetAttr(attr);
  cursorRow -= from;
  if (cursorColumn > vio_.Columns()) cursorColumn = vio_.Columns();
  // The status area is drawn anew by its owner; its cursor starts again at 1,1.
  statusColumn_ = 1;
  statusRow_ = 1;
  const Area area = area_;
  area_ = Area::Monitor;
  vio_.SetWindow(VioWindow{1, 1, vio_.Columns(), vio_.Rows() - kStatusRows});
  monitorHeight_ = vio_.Rows() - kStatusRows;
  vio_.MoveCursor(cursorColumn, cursorRow);
  if (area == Area::Status) {
    monitorColumn_ = vio_.CursorColumn();
    monitorRow_ = vio_.CursorRow();
    area_ = Area::Status;
    vio_.SetWindow(VioWindow{1, vio_.Rows() - kStatusRows + 1, Vio::kColumns - 1, vio_.Rows()});
    vio_.MoveCursor(1, 1);
  }
}

}  // namespace qw
