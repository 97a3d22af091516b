#pragma once
// What a cell byte looks like on a Unicode terminal or in line mode's UTF-8 text:
// bytes 0x20..0x7E are ASCII, 0x80..0xFF their code page 850 characters, and the
// control bytes 0x01..0x1F and 0x7F the small pictures the PC console showed for them
// (☺ ☻ ♥ ♦ ...). Byte 0 is a blank, as on the PC. The soft hyphen (0xF0), which
// terminals may draw as nothing, is shown as a hyphen so that columns stay aligned.

#include <array>
#include <cstdint>

#include "platform/Cp850.h"

namespace qw {

inline constexpr std::array<char32_t, 32> kPcControlGlyphs = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

// The character shown for a cell byte.
constexpr char32_t CellGlyph(std::uint8_t b) {
  if (b < 0x20) return kPcControlGlyphs[b];
  if (b == 0x7F) return U'⌂';
  if (b == 0xF0) return U'-';
  return Cp850ToUnicode(b);
}

// The UTF-8 form of a cell's glyph: one to three bytes.
struct Utf8Glyph {
  std::uint8_t length = 0;
  char bytes[3] = {};
};

constexpr Utf8Glyph EncodeUtf8(char32_t cp) {
  Utf8Glyph g;
  if (cp < 0x80) {
    g.length = 1;
    g.bytes[0] = static_cast<char>(cp);
  } else if (cp < 0x800) {
    g.length = 2;
    g.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    g.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Every glyph above lies in the Basic Multilingual Plane.
    g.length = 3;
    g.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    g.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return g;
}

// The UTF-8 glyph of every byte, made at compile time.
inline constexpr std::array<Utf8Glyph, 256> kCellUtf8 = [] {
  std::array<Utf8Glyph, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[static_cast<std::size_t>(b)] = EncodeUtf8(CellGlyph(static_cast<std::uint8_t>(b)));
  return table;
}();

}  // namespace qw
