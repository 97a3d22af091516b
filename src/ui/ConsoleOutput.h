#pragma once
// ConsoleOutput: the one output sink. Every Part writes through it, piece by piece, in
// the colour of the current text attribute, into the current area: the monitor window
// (all rows but the last four, as wide as the grid) or the status area (the last four
// rows, 79 columns, however wide the grid is).

#include <cstdint>
#include <string_view>

#include "platform/JournalLines.h"
#include "platform/LineModeOutput.h"
#include "platform/Vio.h"
#include "support/ShortText.h"

namespace qw {

// Told about what the monitor window receives (line mode prints it).
class MonitorTextListener {
 public:
  virtual ~MonitorTextListener() = default;
  virtual void OnMonitorText(std::string_view bytes) = 0;
  // A character that CP850 lacks (WriteGlyph).
  virtual void OnMonitorGlyph(char32_t /*cp*/) {}
};

class ConsoleOutput {
 public:
  enum class Area { Monitor = 1, Status = 2 };
  // The status area: the last rows of the screen.
  static constexpr int kStatusRows = 4;

  explicit ConsoleOutput(Vio& vio) : vio_(vio) {}

  void SetListener(MonitorTextListener* listener) { listener_ = listener; }
  // Line mode: the monitor window's text goes to `lines` instead of the grid's cells,
  // which nothing reads there; the grid keeps no cells from then on, only its cursor,
  // which `lines` moves as it passes over the text.
  void SetLineOutput(LineModeOutput* lines);
  // The station service: besides line mode's output, what the monitor window receives
  // outside a frame's display (FrameDisplay) goes to `journal`, the user's messages.
  void SetJournal(JournalLines* journal) { journal_ = journal; }
  // While one lives, the monitor window's text is a frame's display, not a message.
  class FrameDisplay {
   public:
    explicit FrameDisplay(ConsoleOutput& out) : out_(out), was_(out.frameDisplay_) { out.frameDisplay_ = true; }
    ~FrameDisplay() { out_.frameDisplay_ = was_; }
    FrameDisplay(const FrameDisplay&) = delete;
    FrameDisplay& operator=(const FrameDisplay&) = delete;

   private:
    ConsoleOutput& out_;
    bool was_;
  };

  // Writes the bytes unchanged (CR and LF act on the cursor), no line end.
  void Write(std::string_view bytes) {
    if (lines_ != nullptr && area_ == Area::Monitor) {
      lines_->Write(bytes, &vio_);
      if (journal_ != nullptr && !frameDisplay_) journal_->Write(bytes, TextAttr());
    } else {
      WriteToGrid(bytes);
    }
  }
  // One character that CP850 lacks (received UTF-8 text), as wide as a terminal shows it;
  // one drawn over the character before (a combining mark, a joiner) is left out, one a
  // terminal does not print is shown as U+FFFD.
  void WriteGlyph(char32_t cp);
  void WriteByte(std::uint8_t b) {
    char c = static_cast<char>(b);
    Write(std::string_view(&c, 1));
  }
  // A line end: CR LF.
  void LineEnd() {
    if (lines_ != nullptr && area_ == Area::Monitor) {
      lines_->LineEnd(&vio_);
      if (journal_ != nullptr && !frameDisplay_) journal_->Write("\r\n", TextAttr());
    } else {
      WriteToGrid("\r\n");
    }
  }
  // Text followed by a line end.
  void WriteLine(std::string_view bytes) {
    Write(bytes);
    LineEnd();
  }
  // A line of its own between other output (a line end first when the cursor is not at
  // column 1), in `attr`; the text attribute stays as it was.
  void WriteNotice(std::string_view bytes, std::uint8_t attr);

  void SetTextAttr(std::uint8_t attr) { vio_.SetAttr(attr); }
  std::uint8_t TextAttr() const { return vio_.Attr(); }
  int CursorColumn() const { return vio_.CursorColumn(); }
  int CursorRow() const { return vio_.CursorRow(); }
  void MoveCursor(int column, int row) { vio_.MoveCursor(column, row); }
  // Fills the current window with blanks in the current attribute, cursor to 1,1.
  void Clear() { vio_.Clear(); }

  Area CurrentArea() const { return area_; }
  int ScreenLines() const { return vio_.Rows(); }
  int MonitorHeight() const { return monitorHeight_; }
  // The window switches of the console: each keeps the other area's cursor.
  // The colours they set come from the caller (the settings live above this class).
  void SelectMonitorWindow(std::uint8_t monitorDefaultAttr);
  void SelectStatusArea(std::uint8_t statusDefaultAttr);
  // The screen took a new size: the grid follows it, the monitor window keeps its text
  // (the oldest rows go where it shrinks) and its cursor's row, the status area is left
  // blank in `blankAttr` for its owner to draw. The current area stays current.
  void Resize(int rows, int columns, std::uint8_t blankAttr);

  Vio& Grid() { return vio_; }
  const Vio& Grid() const { return vio_; }

 private:
  void WriteToGrid(std::string_view bytes);

  Vio& vio_;
  MonitorTextListener* listener_ = nullptr;
  LineModeOutput* lines_ = nullptr;
  JournalLines* journal_ = nullptr;
  bool frameDisplay_ = false;
  Area area_ = Area::Monitor;
  bool laidOut_ = false;  // the monitor window has been set up once
  int monitorHeight_ = 10;
  int monitorColumn_ = 1, monitorRow_ = 1;
  int statusColumn_ = 1, statusRow_ = 1;
};

}  // namespace qw
