#pragma once
// Line mode's text writer: what the monitor window receives goes to a file descriptor
// (stdout) as UTF-8 text, one line per line end, without colours.
//
// A line feed ends the line (the CR of a CR LF line end does not show); a lone CR goes
// back to the line's start and later bytes overwrite it, as they would on the screen.
// Cursor columns and wrapping stay with the 80-column grid: a line here is what was
// written between two line ends, however long (a line that grows past kMaxLine bytes
// without a line end is broken there).
//
// Output is buffered: a write happens when the buffer is full, at Flush (the main loop
// calls it at a steady rate), for a message line, and at Finish; only ended lines are
// written. Callers serialise (the monitor lock). A failed write (a closed pipe, a full
// disk) stops all further output quietly; Failed() tells.
//
// Each byte is looked at once: as a line is appended to, its UTF-8 goes straight into
// the output buffer behind the ended lines, and its CP850 bytes are kept beside it for
// the rare lone CR. Once a CR overwrites part of the line, its UTF-8 in the buffer is
// no longer right and is made anew from the CP850 bytes when the line ends.

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Syscalls.h"

namespace qw {

class Vio;

class LineModeOutput {
 public:
  static constexpr std::size_t kMaxLine = 16384;

  explicit LineModeOutput(int fd, Syscalls& sys = SystemCalls());
  ~LineModeOutput();
  LineModeOutput(const LineModeOutput&) = delete;
  LineModeOutput& operator=(const LineModeOutput&) = delete;

  // Text of the monitor window, CP850 bytes. `grid`, when given, is the grid that keeps
  // no cells in line mode: its cursor moves over the text as Vio::Write would move it.
  void Write(std::string_view bytes, Vio* grid = nullptr);
  // A character that CP850 lacks (Vio::WriteGlyph), `width` (1 or 2) columns wide: its
  // UTF-8 in the line; the CP850 copy holds a byte 0 for each of its columns, the
  // character kept beside it.
  void WriteGlyph(char32_t cp, int width, Vio* grid = nullptr);
  // Write("\r\n"), in short.
  void LineEnd(Vio* grid = nullptr);
  // A message the user must see (a pause message) on a line of its own, written at
  // once. An unfinished monitor line is ended first; an empty message writes nothing.
  void WriteMessageLine(std::string_view bytes);
  // Writes what is buffered.
  void Flush();
  // At the end: the unfinished line is ended and everything is written.
  void Finish();

  bool Failed() const { return failed_; }
  // Bytes of the unfinished line (CP850), for tests and the end.
  std::string_view PendingLine() const { return std::string_view(line_.data(), lineLength_); }

 private:
  // Slack for stores of a whole block of bytes past the last byte that counts.
  static constexpr std::size_t kSlack = 16;
  // Holds the worst case of a whole unfinished line (three bytes of UTF-8 a byte).
  static constexpr std::size_t kBufferSize = 65536;
  static_assert(kMaxLine * 3 + 1 + kSlack <= kBufferSize);

  // Overwrites the line from column_ on, up to the first CR or LF, `end` or the line's
  // end; returns the bytes taken.
  std::size_t Overwrite(const char* p, const char* end);
  void EndLine();
  // The unfinished line's UTF-8 made anew from its CP850 bytes (after an overwrite).
  void RemakeLine();
  // Room in buffer_ behind the unfinished line for `count` more bytes of the line
  // (each up to three bytes of UTF-8) and the line end: writes out the ended lines
  // when it is short.
  void MakeRoom(std::size_t count);
  void WriteOut(const char* data, std::size_t count);

  int fd_;
  Syscalls& sys_;
  // The unfinished line, CP850: a fixed buffer, so that appending is a plain copy.
  std::array<char, kMaxLine + kSlack> line_{};
  std::size_t lineLength_ = 0;
  std::size_t column_ = 0;  // write position in line_
  // Ended lines (buffered_ bytes), then the unfinished line's UTF-8 up to lineEnd_.
  std::array<char, kBufferSize> buffer_{};
  std::size_t buffered_ = 0;
  std::size_t lineEnd_ = 0;
  bool lineInBuffer_ = true;  // false once a CR overwrote part of the unfinished line
  // The characters of the unfinished line's bytes 0 that stand for one (WriteGlyph), by
  // their position in line_; a wide one's second column as Vio::kWideRight.
  std::vector<std::pair<std::size_t, char32_t>> glyphs_;
  bool failed_ = false;
};

}  // namespace qw
