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
// calls it at a steady rate), for a message line, and at Finish. Callers serialise
// (the monitor lock). A failed write (a closed pipe, a full disk) stops all further
// output quietly; Failed() tells.

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/Syscalls.h"

namespace qw {

class LineModeOutput {
 public:
  static constexpr std::size_t kMaxLine = 16384;

  explicit LineModeOutput(int fd, Syscalls& sys = SystemCalls());
  ~LineModeOutput();
  LineModeOutput(const LineModeOutput&) = delete;
  LineModeOutput& operator=(const LineModeOutput&) = delete;

  // Text of the monitor window, CP850 bytes.
  void Write(std::string_view bytes);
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
  void EndLine();
  void WriteOut(const char* data, std::size_t count);

  int fd_;
  Syscalls& sys_;
  // The unfinished line, CP850: a fixed buffer, so that appending is a plain copy.
  std::array<char, kMaxLine> line_{};
  std::size_t lineLength_ = 0;
  std::size_t column_ = 0;  // write position in line_
  std::array<char, 65536> buffer_{};
  std::size_t buffered_ = 0;
  bool failed_ = false;
};

}  // namespace qw
