#include "platform/LineModeOutput.h"

#include <poll.h>

#include <cerrno>
#include <cstring>

#include "platform/TerminalGlyphs.h"

namespace qw {
namespace {

// True when each of the eight bytes lies in 0x20..0x7E.
constexpr bool AllPrintableAscii(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  if (w & kHigh) return false;
  if ((w - kOnes * 0x20) & ~w & kHigh) return false;  // a byte below 0x20
  const std::uint64_t del = w ^ (kOnes * 0x7F);
  return ((del - kOnes) & ~del & kHigh) == 0;  // no byte 0x7F
}

}  // namespace

LineModeOutput::LineModeOutput(int fd, Syscalls& sys) : fd_(fd), sys_(sys) { line_.reserve(1024); }

LineModeOutput::~LineModeOutput() { Finish(); }

void LineModeOutput::Write(std::string_view bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    // The next line end or CR (memchr scans a block at a time).
    const auto left = static_cast<std::size_t>(end - p);
    const char* stop = static_cast<const char*>(std::memchr(p, '\n', left));
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', stop ? static_cast<std::size_t>(stop - p) : left));
    if (cr != nullptr) stop = cr;
    if (stop == nullptr) stop = end;
    if (stop > p) PutRun(p, static_cast<std::size_t>(stop - p));
    if (stop == end) break;
    if (*stop == '\n')
      EndLine();
    else
      column_ = 0;
    p = stop + 1;
  }
}

void LineModeOutput::PutRun(const char* bytes, std::size_t count) {
  while (count > 0) {
    if (column_ == line_.size()) {
      std::size_t room = kMaxLine - line_.size();
      std::size_t take = count < room ? count : room;
      line_.append(bytes, take);
      column_ += take;
      bytes += take;
      count -= take;
    } else {
      // Overwriting after a lone CR.
      std::size_t take = line_.size() - column_;
      if (take > count) take = count;
      std::memcpy(line_.data() + column_, bytes, take);
      column_ += take;
      bytes += take;
      count -= take;
    }
    if (line_.size() >= kMaxLine) EndLine();
  }
}

void LineModeOutput::EndLine() {
  // Each CP850 byte becomes at most three UTF-8 bytes; kMaxLine * 3 + 1 fits the buffer.
  const std::size_t worst = line_.size() * 3 + 1;
  if (buffered_ + worst > buffer_.size()) Flush();
  char* out = buffer_.data() + buffered_;
  const char* in = line_.data();
  const char* end = in + line_.size();
  // Eight bytes at a time while they are printable ASCII, their own glyphs.
  while (end - in >= 8) {
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    if (!AllPrintableAscii(word)) break;
    std::memcpy(out, in, 8);
    in += 8;
    out += 8;
  }
  for (; in < end; ++in) {
    const char ch = *in;
    const auto b = static_cast<std::uint8_t>(ch);
    if (b >= 0x20 && b < 0x7F) {
      *out++ = ch;  // printable ASCII is its own glyph
      continue;
    }
    const Utf8Glyph& g = kCellUtf8[b];
    out[0] = g.bytes[0];
    out[1] = g.bytes[1];
    out[2] = g.bytes[2];
    out += g.length;
  }
  *out++ = '\n';
  buffered_ = static_cast<std::size_t>(out - buffer_.data());
  line_.clear();
  column_ = 0;
}

void LineModeOutput::WriteMessageLine(std::string_view bytes) {
  if (bytes.empty()) return;
  if (!line_.empty()) EndLine();
  Write(bytes);
  if (!line_.empty()) EndLine();
  Flush();
}

void LineModeOutput::Flush() {
  if (buffered_ == 0) return;
  WriteOut(buffer_.data(), buffered_);
  buffered_ = 0;
}

void LineModeOutput::Finish() {
  if (!line_.empty()) EndLine();
  Flush();
}

void LineModeOutput::WriteOut(const char* data, std::size_t count) {
  while (count > 0 && !failed_) {
    ssize_t n = sys_.Write(fd_, data, count);
    if (n > 0) {
      data += n;
      count -= static_cast<std::size_t>(n);
    } else if (n == -EAGAIN || n == -EWOULDBLOCK) {
      // A non-blocking stdout: wait until it takes more.
      pollfd p{fd_, POLLOUT, 0};
      int r = sys_.Poll(&p, 1, 1000);
      if (r < 0 && r != -EINTR) failed_ = true;
    } else {
      failed_ = true;
    }
  }
}

}  // namespace qw
