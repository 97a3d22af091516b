#pragma once
// Code page 850: the byte form of every text the program shows or writes.
//
// Source files are UTF-8. Texts the user sees are written readably with the literal
// suffix _cp, which converts them to CP850 bytes at compile time:
//     out.Write("binär"_cp);   // 6 bytes, the ä as 0x84
// A character that CP850 lacks is a compile error, so a UTF-8 "ä" can never reach a
// file or the screen as two bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Utf8.h"

namespace qw {

// Unicode code points of the CP850 bytes 0x80..0xFF.
inline constexpr std::array<char32_t, 128> kCp850High = {
    U'Ç',      U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É',      U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'ø', U'£', U'Ø', U'×', U'ƒ',
    U'á',      U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'®', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░',      U'▒', U'▓', U'│', U'┤', U'Á', U'Â', U'À', U'©', U'╣', U'║', U'╗', U'╝', U'¢', U'¥', U'┐',
    U'└',      U'┴', U'┬', U'├', U'─', U'┼', U'ã', U'Ã', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'¤',
    U'ð',      U'Ð', U'Ê', U'Ë', U'È', U'ı', U'Í', U'Î', U'Ï', U'┘', U'┌', U'█', U'▄', U'¦', U'Ì', U'▀',
    U'Ó',      U'ß', U'Ô', U'Ò', U'õ', U'Õ', U'µ', U'þ', U'Þ', U'Ú', U'Û', U'Ù', U'ý', U'Ý', U'¯', U'´',
    U'\u00AD', U'±', U'‗', U'¾', U'¶', U'§', U'÷', U'¸', U'°', U'¨', U'·', U'¹', U'³', U'²', U'■', U'\u00A0',
};

// The Unicode code point of a CP850 byte (bytes below 0x80 are ASCII).
constexpr char32_t Cp850ToUnicode(std::uint8_t b) { return b < 0x80 ? static_cast<char32_t>(b) : kCp850High[b - 0x80]; }

// The CP850 byte of a code point; -1 when CP850 has none.
constexpr int UnicodeToCp850(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kCp850High.size(); ++i)
    if (kCp850High[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

namespace cp850_detail {

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  consteval Utf8Literal(const char (&s)[N]) {  // NOLINT: implicit by design
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

// Decodes one UTF-8 sequence at `i`; advances `i`. Invalid input is a compile error
// (the throw cannot be evaluated in a constant expression).
template <std::size_t N>
constexpr char32_t DecodeAt(const Utf8Literal<N>& s, std::size_t& i) {
  const char32_t cp = DecodeUtf8(std::string_view(s.bytes, N - 1), i);
  if (cp == kNotUtf8) throw "invalid UTF-8 in a _cp literal";
  return cp;
}

template <std::size_t N>
constexpr std::size_t Cp850Length(const Utf8Literal<N>& s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i + 1 < N;) {
    DecodeAt(s, i);
    ++count;
  }
  return count;
}

template <std::size_t M>
struct Cp850Bytes {
  char bytes[M + 1]{};
  constexpr std::string_view View() const { return std::string_view(bytes, M); }
};

template <Utf8Literal S>
constexpr auto Convert() {
  Cp850Bytes<Cp850Length(S)> out;
  std::size_t k = 0;
  for (std::size_t i = 0; i + 1 < sizeof(S.bytes);) {
    int b = UnicodeToCp850(DecodeAt(S, i));
    if (b < 0) throw "character not in code page 850";
    out.bytes[k++] = static_cast<char>(b);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kStored = Convert<S>();

}  // namespace cp850_detail

inline namespace literals {
template <cp850_detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  return cp850_detail::kStored<S>.View();
}
}  // namespace literals

}  // namespace qw
