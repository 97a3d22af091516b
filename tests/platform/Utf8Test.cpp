#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qw {
namespace {

// Every code point DecodeUtf8 reads from `text`, one after the other.
std::vector<char32_t> Decoded(std::string_view text) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < text.size()) out.push_back(DecodeUtf8(text, i));
  return out;
}

constexpr char32_t X = kNotUtf8;

TEST(Utf8, DecodesEveryLengthAndRefusesWhatIsNotWellFormed) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::vector<char32_t> points;
  };
  const Case cases[] = {
      {"ASCII", "Ab~", {U'A', U'b', U'~'}},
      {"NUL is a code point", std::string_view("\0", 1), {0}},
      {"two bytes", "\xC3\xA4", {U'ä'}},
      {"three bytes", "\xE2\x82\xAC", {U'€'}},
      {"four bytes", "\xF0\x9F\x93\xA1", {U'\U0001F4E1'}},
      {"smallest and largest", "\xC2\x80\xF4\x8F\xBF\xBF", {0x80, 0x10FFFF}},
      {"stray continuation",
       "\x80"
       "a",
       {X, U'a'}},
      {"lead bytes that start nothing", "\xC0\xC1\xF5\xFF", {X, X, X, X}},
      {"overlong two bytes", "\xC0\x80", {X, X}},
      {"overlong three bytes", "\xE0\x9F\xBF", {X, X, X}},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", {X, X, X, X}},
      {"surrogate", "\xED\xA0\x80", {X, X, X}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {X, X, X, X}},
      {"cut at the end", "a\xE2\x82", {U'a', X, X}},
      {"broken by ASCII",
       "\xE2"
       "b\xAC",
       {X, U'b', X}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decoded(c.bytes), c.points) << c.name;
    EXPECT_EQ(IsValidUtf8(c.bytes), std::find(c.points.begin(), c.points.end(), X) == c.points.end()) << c.name;
  }
  EXPECT_TRUE(IsValidUtf8(""));
}

TEST(Utf8, ReadsNothingPastTheView) {
  // The view ends inside the sequence; the bytes after it must not complete it.
  const std::string buffer = "\xE2\x82\xAC";
  std::size_t i = 0;
  EXPECT_EQ(DecodeUtf8(std::string_view(buffer.data(), 2), i), X);
  EXPECT_EQ(i, 1u);
}

TEST(Utf8, EncodesWhatItDecodes) {
  for (const char32_t cp : {char32_t{0}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                            char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
    std::string text;
    AppendUtf8(text, cp);
    EXPECT_EQ(text.size(), EncodeUtf8(cp).length);
    std::size_t i = 0;
    EXPECT_EQ(DecodeUtf8(text, i), cp);
    EXPECT_EQ(i, text.size());
  }
  static_assert(IsValidUtf8("grün \xE2\x82\xAC"));
}

}  // namespace
}  // namespace qw
