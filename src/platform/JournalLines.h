#pragma once
// The station service's messages: what the monitor window would tell a user (a notice, a
// fault) goes to a descriptor (stderr, which systemd hands to the journal) as one UTF-8
// line each, marked with the journal's priority: "<3>" for a line that starts in the
// error colour, "<6>" (information) for every other. The monitor's text arrives as CP850
// bytes piece by piece, as the console writes it; a line is written whole when it ends.
// Callers serialise (the monitor lock).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Syscalls.h"

namespace qw {

class JournalLines {
 public:
  static constexpr std::size_t kMaxLine = 4096;  // a longer line is cut there

  JournalLines(int fd, Syscalls& sys = SystemCalls()) : fd_(fd), sys_(sys) {}
  // The attribute of the error colour: lines that start in it are errors.
  void SetErrorAttr(std::uint8_t attr) { errorAttr_ = attr; }
  // CP850 bytes written in `attr`; a line feed ends the line, a CR is dropped.
  void Write(std::string_view bytes, std::uint8_t attr);
  // The unfinished line, if any, is written.
  void Finish();

 private:
  void EndLine();

  int fd_;
  Syscalls& sys_;
  std::uint8_t errorAttr_ = 0x0C;
  bool inLine_ = false;
  std::string line_;
};

}  // namespace qw
