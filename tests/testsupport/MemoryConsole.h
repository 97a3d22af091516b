#pragma once
// The memory console for tests: a cell grid and the output sink over it, with helpers to
// read every cell's byte and colour, and a capture of what the monitor window receives,
// split into lines the way line mode prints them.
//
//   MemoryConsole console;                 // 25 rows, as the console starts
//   console.Out().SelectMonitorWindow(0x0F);
//   console.Out().WriteLine("fm DB0AA to CQ"_cp);
//   EXPECT_EQ(console.RowText(1), "fm DB0AA to CQ");
//   EXPECT_EQ(console.MonitorLines(), (std::vector<std::string>{"fm DB0AA to CQ"}));

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Vio.h"
#include "ui/ConsoleOutput.h"

namespace qw {

// Collects the monitor window's text as lines of CP850 bytes. A line feed ends a line
// (CR LF is the usual line end; the CR before it does not show); a lone CR starts over
// at the line's beginning and later bytes overwrite, as on the screen.
class MonitorLineCapture : public MonitorTextListener {
 public:
  void OnMonitorText(std::string_view bytes) override;
  // A character that CP850 lacks goes into the lines as its UTF-8 bytes.
  void OnMonitorGlyph(char32_t cp) override;

  // Complete lines, without their line ends.
  const std::vector<std::string>& CompleteLines() const { return lines_; }
  // The text after the last line end (not yet ended).
  const std::string& Partial() const { return partial_; }
  // Complete lines, then the unfinished one when it is not empty: what line mode
  // would have printed if the program ended now.
  std::vector<std::string> Lines() const;
  // Every byte received, unchanged.
  const std::string& Raw() const { return raw_; }
  void Clear();

 private:
  std::vector<std::string> lines_;
  std::string partial_;
  std::size_t column_ = 0;  // write position in partial_
  std::string raw_;
};

class MemoryConsole {
 public:
  // A screen of `rows` rows by 80 columns; the capture listens from the start.
  explicit MemoryConsole(int rows = 25);
  MemoryConsole(const MemoryConsole&) = delete;
  MemoryConsole& operator=(const MemoryConsole&) = delete;

  Vio& Grid() { return vio_; }
  const Vio& Grid() const { return vio_; }
  ConsoleOutput& Out() { return out_; }
  const ConsoleOutput& Out() const { return out_; }

  // Screen row `row` (1-based) as CP850 bytes, trailing blanks removed.
  std::string RowText(int row) const;
  // Columns `from`..`to` (1-based, inclusive) of a row, exactly, blanks kept.
  std::string RowText(int row, int from, int to) const;
  // Rows `from`..`to`, each as RowText(row).
  std::vector<std::string> RowTexts(int from, int to) const;
  // The first screen row (1-based) that contains `text`; 0 when none does.
  int FindRow(std::string_view text) const;

  std::uint8_t CellByte(int row, int column) const { return vio_.At(row, column).ch; }
  std::uint8_t CellAttr(int row, int column) const { return vio_.At(row, column).attr; }
  // The attributes of columns `from`..`to` of a row.
  std::vector<std::uint8_t> RowAttrs(int row, int from, int to) const;

  // What the monitor window received, as lines (see MonitorLineCapture::Lines).
  std::vector<std::string> MonitorLines() const { return capture_.Lines(); }
  // What the monitor window received, every byte.
  const std::string& MonitorText() const { return capture_.Raw(); }
  MonitorLineCapture& Capture() { return capture_; }
  void ClearCapture() { capture_.Clear(); }

 private:
  Vio vio_;
  ConsoleOutput out_;
  MonitorLineCapture capture_;
};

}  // namespace qw
