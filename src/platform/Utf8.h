#pragma once
// UTF-8: the one decoder of text that arrives as UTF-8 (MQTT objects, the source
// literals of Cp850.h) and the one encoder of code points (the terminal's glyphs, the
// JSON writer's CP850 fallback, the HTML pages). The decoder is strict, as RFC 3629
// asks: no overlong forms, no surrogates, nothing above U+10FFFF, no cut sequence.
// (The keyboard's streaming decoder in KeyDecoder reads one byte at a time and keeps
// its own state.)

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qw {

// What DecodeUtf8 returns where no well-formed sequence starts: no code point has it.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The code point of the well-formed sequence at text[i], with `i` moved past it. Where
// none starts at `i` (a stray continuation byte, a lead byte that cannot start one, a
// sequence cut short or broken, an overlong form, a surrogate, a value above U+10FFFF),
// kNotUtf8, with `i` moved one byte on. Never reads at or past text.size().
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto b = static_cast<std::uint8_t>(text[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  std::size_t extra;
  char32_t cp;
  char32_t least;  // the smallest code point with this many bytes
  if (b >= 0xC2 && b <= 0xDF) {
    extra = 1;
    cp = b & 0x1F;
    least = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    extra = 2;
    cp = b & 0x0F;
    least = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    extra = 3;
    cp = b & 0x07;
    least = 0x10000;
  } else {
    ++i;
    return kNotUtf8;
  }
  if (extra >= text.size() - i) {
    ++i;
    return kNotUtf8;
  }
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto c = static_cast<std::uint8_t>(text[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return kNotUtf8;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kNotUtf8;
  }
  i += extra + 1;
  return cp;
}

// True when all of `text` is well-formed UTF-8.
constexpr bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (DecodeUtf8(text, i) == kNotUtf8) return false;
  }
  return true;
}

// The UTF-8 form of one code point: one to four bytes.
struct Utf8Glyph {
  std::uint8_t length = 0;
  char bytes[4] = {};
};

// Encodes a code point up to U+10FFFF (a surrogate is encoded as it stands).
constexpr Utf8Glyph EncodeUtf8(char32_t cp) {
  Utf8Glyph g;
  if (cp < 0x80) {
    g.length = 1;
    g.bytes[0] = static_cast<char>(cp);
  } else if (cp < 0x800) {
    g.length = 2;
    g.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    g.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    g.length = 3;
    g.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    g.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    g.length = 4;
    g.bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
    g.bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    g.bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return g;
}

// Appends the UTF-8 form of `cp` to `out`.
inline void AppendUtf8(std::string& out, char32_t cp) {
  const Utf8Glyph g = EncodeUtf8(cp);
  out.append(g.bytes, g.length);
}

}  // namespace qw
