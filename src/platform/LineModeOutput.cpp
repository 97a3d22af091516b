#include "platform/LineModeOutput.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/ByteWords.h"
#include "platform/TerminalGlyphs.h"
#include "platform/Vio.h"

namespace qw {
namespace {

constexpr std::uint64_t kLow7 = kByteOnes * 0x7F;

// The high bit of each of the eight bytes that is not printable ASCII (0x20..0x7E).
// The seven low bits of a byte plus 0x01 reach the high bit from 0x7F on, plus 0x60
// from 0x20 on; neither sum carries into the next byte.
constexpr std::uint64_t NotPrintableAscii(std::uint64_t w) {
  const std::uint64_t low = w & kLow7;
  return (w | (low + kByteOnes) | ~(low + kByteOnes * 0x60)) & kByteHighs;
}

constexpr bool IsCrOrLf(char c) { return c == '\n' || c == '\r'; }

// The UTF-8 glyph of every byte as a word: its bytes from the lowest up, its length in
// the top byte (stored with the glyph and written over next).
constexpr std::array<std::uint32_t, 256> kGlyphWords = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::size_t b = 0; b < 256; ++b) {
    const Utf8Glyph& g = kCellUtf8[b];
    std::uint32_t word = std::uint32_t{g.length} << 24;
    for (std::size_t k = 0; k < g.length; ++k) word |= std::uint32_t{static_cast<std::uint8_t>(g.bytes[k])} << (8 * k);
    table[b] = word;
  }
  return table;
}();

// Sixteen bytes as one vector (GCC's and Clang's vector types: SSE2 on x86-64, NEON on
// ARM, plain words elsewhere).
using Bytes16 = signed char __attribute__((vector_size(16)));

// How many of the sixteen bytes, from the first, are printable ASCII. As signed bytes,
// 0x80..0xFF lie below 0x20 with the control bytes; 0x7F is the one left above.
std::size_t AsciiPrefix(Bytes16 v) {
  const Bytes16 other = (v < 0x20) | (v == 0x7F);
  std::uint64_t half[2];
  std::memcpy(half, &other, sizeof half);
  if (half[0] != 0) return static_cast<std::size_t>(std::countr_zero(half[0])) / 8;
  if (half[1] != 0) return 8 + static_cast<std::size_t>(std::countr_zero(half[1])) / 8;
  return 16;
}

// Puts the UTF-8 glyphs of up to `count` CP850 bytes from `in` at `out` (and, with
// kCopy, the bytes themselves at `copy`), stopping at the first CR or LF; returns the
// bytes taken, and `out` is moved past what it received.
//
// Printable ASCII is its own glyph and goes sixteen or eight bytes at a time: a block
// is stored whole even where it holds another byte (the positions from there on are
// written again next), so both destinations need kSlack bytes of room past what they
// receive. The last bytes of a run of eight or more come as the top of the word that
// ends with them, shifted down; the zeros above them stop the word where the bytes
// end. Every other byte, and every byte of a run shorter than eight, takes its glyph
// from the table.
template <bool kCopy>
std::size_t PutGlyphs(const char* in, std::size_t count, char*& out, char* copy) {
  char* o = out;
  std::size_t i = 0;
  if (count < 8) {
    for (; i < count && !IsCrOrLf(in[i]); ++i) {
      const std::uint32_t glyph = kGlyphWords[static_cast<std::uint8_t>(in[i])];
      std::memcpy(o, &glyph, 4);
      o += glyph >> 24;
      if constexpr (kCopy) copy[i] = in[i];
    }
    out = o;
    return i;
  }
  while (i < count) {
    const std::size_t left = count - i;
    std::size_t looked;  // bytes looked at and stored
    std::size_t ascii;   // of these, the printable ASCII ones from the first
    if (left >= 16) {
      Bytes16 block;
      std::memcpy(&block, in + i, 16);
      std::memcpy(o, &block, 16);
      if constexpr (kCopy) std::memcpy(copy + i, &block, 16);
      looked = 16;
      ascii = AsciiPrefix(block);
    } else {
      std::uint64_t word;
      if (left >= 8) {
        std::memcpy(&word, in + i, 8);
      } else {
        std::memcpy(&word, in + count - 8, 8);
        word >>= 8 * (8 - left);
      }
      std::memcpy(o, &word, 8);
      if constexpr (kCopy) std::memcpy(copy + i, &word, 8);
      looked = 8;
      const std::uint64_t mark = NotPrintableAscii(word);
      ascii = mark == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(mark)) / 8;
    }
    i += ascii;
    o += ascii;
    if (ascii == looked) continue;
    if (i >= count || IsCrOrLf(in[i])) break;
    // This byte, and the bytes of CP850's upper half right behind it (line-drawing and
    // sign characters come in runs), take their glyphs from the table one by one.
    do {
      const std::uint32_t glyph = kGlyphWords[static_cast<std::uint8_t>(in[i])];
      std::memcpy(o, &glyph, 4);
      o += glyph >> 24;
      if constexpr (kCopy) copy[i] = in[i];
      ++i;
    } while (i < count && static_cast<std::uint8_t>(in[i]) >= 0x80);
  }
  out = o;
  return i;
}

}  // namespace

static_assert(std::endian::native == std::endian::little, "the word scan takes the lowest byte first");

LineModeOutput::LineModeOutput(int fd, Syscalls& sys) : fd_(fd), sys_(sys) {}

LineModeOutput::~LineModeOutput() { Finish(); }

void LineModeOutput::Write(std::string_view bytes, Vio* grid) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    if (!IsCrOrLf(*p)) {
      std::size_t n;
      if (column_ == lineLength_) {
        // Appending, the usual case: the glyphs up to the next CR or LF (or until the
        // line is full) go into the buffer as UTF-8 and beside it as they are.
        const std::size_t room = kMaxLine - lineLength_;
        const auto left = static_cast<std::size_t>(end - p);
        n = left < room ? left : room;
        MakeRoom(n);
        char* out = buffer_.data() + lineEnd_;
        n = PutGlyphs<true>(p, n, out, line_.data() + lineLength_);
        lineEnd_ = static_cast<std::size_t>(out - buffer_.data());
        lineLength_ += n;
        column_ = lineLength_;
      } else {
        n = Overwrite(p, end);
      }
      if (grid != nullptr) grid->AdvanceGlyphs(n);
      p += n;
      if (lineLength_ >= kMaxLine) {
        EndLine();  // a line without a line end is broken here
        continue;
      }
      // At the end, or an overwrite reached the line's end: on with appending.
      if (p == end || !IsCrOrLf(*p)) continue;
    }
    if (*p == '\n') {
      EndLine();
      if (grid != nullptr) grid->AdvanceFeed();
    } else if (end - p >= 2 && p[1] == '\n') {
      // CR LF, the usual line end: the CR's return to the line's start changes nothing
      // that the LF's end of the line keeps.
      EndLine();
      if (grid != nullptr) {
        grid->AdvanceReturn();
        grid->AdvanceFeed();
      }
      ++p;
    } else {
      column_ = 0;
      if (grid != nullptr) grid->AdvanceReturn();
    }
    ++p;
  }
}

void LineModeOutput::WriteGlyph(char32_t cp, int width, Vio* grid) {
  width = width >= 2 ? 2 : 1;
  if (grid != nullptr) grid->WriteGlyph(cp, width);
  if (lineLength_ + static_cast<std::size_t>(width) > kMaxLine) EndLine();
  const Utf8Glyph g = EncodeUtf8(cp);
  if (column_ == lineLength_) {
    // Appending: the UTF-8 straight into the buffer (four bytes at most: room for two).
    MakeRoom(2);
    std::memcpy(buffer_.data() + lineEnd_, g.bytes, g.length);
    lineEnd_ += g.length;
  } else {
    // Over the line after a lone CR: its UTF-8 is made anew when it ends.
    lineInBuffer_ = false;
    lineEnd_ = buffered_;
  }
  for (int k = 0; k < width; ++k) {
    const std::size_t at = column_ + static_cast<std::size_t>(k);
    std::erase_if(glyphs_, [at](const auto& kept) { return kept.first == at; });
    line_[at] = '\0';
    glyphs_.emplace_back(at, k == 0 ? cp : Vio::kWideRight);
  }
  column_ += static_cast<std::size_t>(width);
  lineLength_ = std::max(lineLength_, column_);
}

void LineModeOutput::LineEnd(Vio* grid) {
  EndLine();
  if (grid != nullptr) {
    grid->AdvanceReturn();
    grid->AdvanceFeed();
  }
}

std::size_t LineModeOutput::Overwrite(const char* p, const char* end) {
  const char* stop = p;
  const char* const limit = p + std::min(static_cast<std::size_t>(end - p), lineLength_ - column_);
  while (stop < limit && !IsCrOrLf(*stop)) ++stop;
  const auto n = static_cast<std::size_t>(stop - p);
  if (n > 0) {
    if (!glyphs_.empty()) {
      const std::size_t from = column_;
      std::erase_if(glyphs_, [from, n](const auto& kept) { return kept.first >= from && kept.first < from + n; });
    }
    std::memcpy(line_.data() + column_, p, n);
    column_ += n;
    // The line's UTF-8 is made anew when it ends; what is appended meanwhile still goes
    // behind the ended lines, to be written over then.
    lineInBuffer_ = false;
    lineEnd_ = buffered_;
  }
  return n;
}

void LineModeOutput::EndLine() {
  if (!lineInBuffer_) RemakeLine();
  buffer_[lineEnd_++] = '\n';
  buffered_ = lineEnd_;
  lineLength_ = 0;
  column_ = 0;
  glyphs_.clear();
}

void LineModeOutput::RemakeLine() {
  lineEnd_ = buffered_;
  // A kept character takes up to four bytes for its one byte 0.
  MakeRoom(lineLength_ + glyphs_.size());
  char* out = buffer_.data() + lineEnd_;
  std::sort(glyphs_.begin(), glyphs_.end());
  std::size_t from = 0;
  bool leftWide = false;  // the byte before was a kept wide character
  for (const auto& [at, cp] : glyphs_) {
    if (at < from || at >= lineLength_) continue;
    PutGlyphs<false>(line_.data() + from, at - from, out, nullptr);
    if (at > from) leftWide = false;
    if (cp == Vio::kWideRight) {
      if (!leftWide) *out++ = ' ';  // its left half was written over
      leftWide = false;
    } else {
      const Utf8Glyph g = EncodeUtf8(cp);
      std::memcpy(out, g.bytes, g.length);
      out += g.length;
      leftWide = true;
    }
    from = at + 1;
  }
  PutGlyphs<false>(line_.data() + from, lineLength_ - from, out, nullptr);
  lineEnd_ = static_cast<std::size_t>(out - buffer_.data());
  lineInBuffer_ = true;
}

void LineModeOutput::MakeRoom(std::size_t count) {
  // The unfinished line holds at most three bytes of UTF-8 for each of its bytes, so
  // once the ended lines are written out a whole line's worst case fits.
  if (lineEnd_ + count * 3 + 1 + kSlack <= buffer_.size()) return;
  Flush();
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
  // The unfinished line's UTF-8 moves to the buffer's start.
  std::memmove(buffer_.data(), buffer_.data() + buffered_, lineEnd_ - buffered_);
  lineEnd_ -= buffered_;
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
