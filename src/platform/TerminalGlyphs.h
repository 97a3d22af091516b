#pragma once
// What a cell byte looks like on a Unicode terminal or in line mode's UTF-8 text:
// bytes 0x20..0x7E are ASCII, 0x80..0xFF their code page 850 characters, and the
// control bytes 0x01..0x1F and 0x7F the small pictures the PC console showed for them
// (☺ ☻ ♥ ♦ ...). Byte 0 is a blank, as on the PC. The soft hyphen (0xF0), which
// terminals may draw as nothing, is shown as a hyphen so that columns stay aligned.

#include <array>
#include <cstdint>

#include "platform/Cp850.h"
#include "platform/Utf8.h"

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

// The UTF-8 glyph of every byte (one to three bytes: all lie in the Basic
// Multilingual Plane), made at compile time.
inline constexpr std::array<Utf8Glyph, 256> kCellUtf8 = [] {
  std::array<Utf8Glyph, 256> table{};
  for (int b = 0; b < 256; ++b)
    table[static_cast<std::size_t>(b)] = EncodeUtf8(CellGlyph(static_cast<std::uint8_t>(b)));
  return table;
}();

}  // namespace qw
