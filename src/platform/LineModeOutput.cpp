#include "platform/LineModeOutput.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/TerminalGlyphs.h"

namespace qw {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

// True when one of the eight bytes is zero (the usual word trick: only a zero byte
// borrows into its own high bit without having it set before).
constexpr bool HasZeroByte(std::uint64_t w) { return ((w - kOnes) & ~w & kHigh) != 0; }

// True when each of the eight bytes lies in 0x20..0x7E.
constexpr bool AllPrintableAscii(std::uint64_t w) {
  if (w & kHigh) return false;
  if ((w - kOnes * 0x20) & ~w & kHigh) return false;  // a byte below 0x20
  return !HasZeroByte(w ^ (kOnes * 0x7F));              // no byte 0x7F
}

// True when one of the eight bytes is a CR or an LF.
constexpr bool HasCrOrLf(std::uint64_t w) {
  return HasZeroByte(w ^ (kOnes * 0x0A)) || HasZeroByte(w ^ (kOnes * 0x0D));
}

constexpr bool IsCrOrLf(char c) { return c == '\n' || c == '\r'; }

// Writes the UTF-8 glyph of one CP850 byte (always three bytes of room; the buffer is
// sized for that); returns the position after the glyph.
char* PutGlyph(char* out, char ch) {
  const auto b = static_cast<std::uint8_t>(ch);
  if (b >= 0x20 && b < 0x7F) {
    *out = ch;  // printable ASCII is its own glyph
    return out + 1;
  }
  const Utf8Glyph& g = kCellUtf8[b];
  out[0] = g.bytes[0];
  out[1] = g.bytes[1];
  out[2] = g.bytes[2];
  return out + g.length;
}

}  // namespace

LineModeOutput::LineModeOutput(int fd, Syscalls& sys) : fd_(fd), sys_(sys) {}

LineModeOutput::~LineModeOutput() { Finish(); }

void LineModeOutput::Write(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    if (column_ == lineLength_) {
      // Appending, the usual case: the bytes up to the next CR or LF (or until the line
      // is full) are copied while they are scanned, eight at a time where none of the
      // eight is a CR or an LF.
      const std::size_t room = kMaxLine - lineLength_;
      const auto left = static_cast<std::size_t>(end - p);
      const std::size_t limit = left < room ? left : room;
      char* const dst = line_.data() + lineLength_;
      std::size_t i = 0;
      for (; i + 8 <= limit; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (HasCrOrLf(word)) break;
        std::memcpy(dst + i, &word, 8);
      }
      for (; i < limit && !IsCrOrLf(p[i]); ++i) dst[i] = p[i];
      lineLength_ += i;
      column_ = lineLength_;
      p += i;
      if (lineLength_ >= kMaxLine) {
        EndLine();  // a line without a line end is broken here
        continue;
      }
    } else {
      // Overwriting after a lone CR, up to the end of what the line holds.
      const char* stop = p;
      const char* const limit = p + std::min(static_cast<std::size_t>(end - p), lineLength_ - column_);
      while (stop < limit && !IsCrOrLf(*stop)) ++stop;
      const auto n = static_cast<std::size_t>(stop - p);
      if (n > 0) std::memcpy(line_.data() + column_, p, n);
      column_ += n;
      p = stop;
      if (stop == limit && column_ == lineLength_) continue;  // on with appending
    }
    if (p == end) break;
    if (*p == '\n') {
      EndLine();
    } else if (end - p >= 2 && p[1] == '\n') {
      // CR LF, the usual line end: the CR's return to the line's start changes nothing
      // that the LF's end of the line keeps.
      EndLine();
      ++p;
    } else {
      column_ = 0;
    }
    ++p;
  }
}

void LineModeOutput::EndLine() {
  // Each CP850 byte becomes at most three UTF-8 bytes; kMaxLine * 3 + 1 fits the buffer.
  const std::size_t worst = lineLength_ * 3 + 1;
  if (buffered_ + worst > buffer_.size()) Flush();
  char* out = buffer_.data() + buffered_;
  const char* in = line_.data();
  const char* const end = in + lineLength_;
  // Eight bytes at a time: a word of printable ASCII bytes, their own glyphs, is copied
  // whole; any other word byte by byte, and the next word is tried again.
  while (end - in >= 8) {
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    if (AllPrintableAscii(word)) {
      std::memcpy(out, in, 8);
      in += 8;
      out += 8;
      continue;
    }
    for (const char* stop = in + 8; in < stop; ++in) out = PutGlyph(out, *in);
  }
  for (; in < end; ++in) out = PutGlyph(out, *in);
  *out++ = '\n';
  buffered_ = static_cast<std::size_t>(out - buffer_.data());
  lineLength_ = 0;
  column_ = 0;
}

void LineModeOutput::WriteMessageLine(std::string_view bytes) {
  if (bytes.empty()) return;
  if (lineLength_ > 0) EndLine();
  Write(bytes);
  if (lineLength_ > 0) EndLine();
  Flush();
}

void LineModeOutput::Flush() {
  if (buffered_ == 0) return;
  WriteOut(buffer_.data(), buffered_);
  buffered_ = 0;
}

void LineModeOutput::Finish() {
  if (lineLength_ > 0) EndLine();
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
