#include "ui/ConsoleOutput.h"

namespace qw {

void ConsoleOutput::Write(std::string_view bytes) {
  vio_.Write(bytes);
  if (listener_ && area_ == Area::Monitor) listener_->OnMonitorText(bytes);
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
  vio_.SetWindow(VioWindow{1, 1, Vio::kColumns, vio_.Rows() - 4});
  monitorHeight_ = vio_.Rows() - 4;
  vio_.MoveCursor(monitorColumn_, monitorRow_);
}

void ConsoleOutput::SelectStatusArea(std::uint8_t statusDefaultAttr) {
  SetTextAttr(statusDefaultAttr);
  if (area_ == Area::Status) return;
  monitorColumn_ = vio_.CursorColumn();
  monitorRow_ = vio_.CursorRow();
  area_ = Area::Status;
  vio_.SetWindow(VioWindow{1, vio_.Rows() - 3, Vio::kColumns - 1, vio_.Rows()});
  vio_.MoveCursor(statusColumn_, statusRow_);
}

}  // namespace qw
