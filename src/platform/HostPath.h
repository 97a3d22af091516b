#pragma once
// OS/2 paths on Linux. The system builds paths as OS/2 did: "\" between names, relative
// to the current directory, and names that OS/2 file systems shorten: trailing blanks
// and dots of a name are not part of it, so "BBS\ALL \x.Txt." and "BBS\ALL\x.Txt" name
// one file. ToHostPath turns such a path into the one Linux opens: "\" becomes "/", each
// name loses its trailing blanks and dots. "." and ".." stay what they are; a name made
// only of blanks and dots otherwise ("...", ". ") names nothing and the path is refused,
// as is a path with a zero byte in it (the rest of the path would be cut off).

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/OsCodes.h"

namespace qw {

inline constexpr std::size_t kMaxHostPath = 4095;

// A converted path, kept inline (no heap): the file layer converts on every open.
class HostPathBuffer {
 public:
  HostPathBuffer() { text_[0] = '\0'; }
  const char* c_str() const { return text_; }
  std::string_view View() const { return std::string_view(text_, length_); }

 private:
  friend OsCode ToHostPath(std::string_view os2Path, HostPathBuffer& out);
  char text_[kMaxHostPath + 1];
  std::size_t length_ = 0;
};

// 0, 123 (invalid name: empty, a zero byte, a name of only blanks and dots) or
// 206 (longer than kMaxHostPath).
OsCode ToHostPath(std::string_view os2Path, HostPathBuffer& out);

// The Linux form of an OS/2 path; empty when ToHostPath refuses it.
std::string HostPath(std::string_view os2Path);

}  // namespace qw
