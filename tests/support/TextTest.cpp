#include "support/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/Cp850.h"

namespace qw {
namespace {

ByteView Bytes(std::string_view s) { return ByteView(s); }

TEST(HtmlEscape, ReplacesNationalCharactersAndAngleBrackets) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"Grüße"_cp, "Gr&uuml;&szlig;e"},
      {"A&B\"", "A&B\""},
      {"äöüÄÖÜ"_cp, "&auml;&ouml;&uuml;&Auml;&Ouml;&Uuml;"},
      {"DB0ABC«»DL1XYZ"_cp, "DB0ABC&lt;&gt;DL1XYZ"},
      {"<b>x</b>", "&lt;b&gt;x&lt;/b&gt;"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlEscape(ShortText(c.in)), c.out) << c.in;
}

TEST(HtmlEscape, CutsAt255BytesInsideAnEntity) {
  ShortText umlauts;
  for (int i = 0; i < 100; ++i) umlauts += "ä"_cp;
  ASSERT_EQ(umlauts.Length(), 100u);
  std::string expected;
  for (int i = 0; i < 42; ++i) expected += "&auml;";
  expected += "&au";
  EXPECT_EQ(HtmlEscape(umlauts), std::string_view(expected));
}

TEST(CaseChange, KnowsTheThreeUmlautPairsOnly) {
  EXPECT_EQ(UpperText("straße"_cp), "STRAßE"_cp);
  EXPECT_EQ(UpperText("äöü az{"_cp), "ÄÖÜ AZ{"_cp);
  EXPECT_EQ(LowerText("ÄÖÜ AZ@["_cp), "äöü az@["_cp);
  EXPECT_EQ(UpperText("éàç"_cp), "éàç"_cp);
  EXPECT_EQ(LowerAsciiChar('Q'), 'q');
  EXPECT_EQ(LowerAsciiChar('\x8E'), '\x8E');
}

TEST(Blanks, TrimRemoveAndStrip) {
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\ta\t"), "\ta\t");  // only 0x20 is a blank
  ShortText t = "   ";
  TrimLeftInPlace(t);
  EXPECT_EQ(t, "");
  t = "  x  ";
  TrimLeftInPlace(t);
  EXPECT_EQ(t, "x  ");
  TrimRightInPlace(t);
  EXPECT_EQ(t, "x");
  EXPECT_EQ(RemoveBlanks(" a b  c "), "abc");
  t = "D L 1";
  RemoveBlanksInPlace(t);
  EXPECT_EQ(t, "DL1");
  t = "line \r\n\x01";
  StripTrailingControls(t);
  EXPECT_EQ(t, "line ");
}

TEST(Append, StopsAt255Bytes) {
  ShortText full = Replicate(255, 'x');
  AppendChar(full, 'y');
  EXPECT_EQ(full.Length(), 255u);
  EXPECT_EQ(full.ByteAt(254), 'x');
  ShortText t = Replicate(250, 'a');
  AppendText(t, "bcdefgh");
  EXPECT_EQ(t.Length(), 255u);
  EXPECT_EQ(t.Sub(250), "bcdef");
}

TEST(Append, AnotherTextAtEveryLengthNearTheCapacity) {
  // Texts of up to 16 bytes are copied as a block while there is room for one; every
  // length up to the capacity gets the same bytes as one appended byte by byte.
  for (const std::string part : {"", "A", "DL1ABC-15", "0123456789ABCDEF", "0123456789ABCDEFG"}) {
    for (std::size_t at = 230; at <= 255; ++at) {
      ShortText text = Replicate(static_cast<int>(at), '.');
      text += ShortText(part);
      const std::string expected = (std::string(at, '.') + part).substr(0, 255);
      EXPECT_EQ(text.View(), expected) << part << " at " << at;
    }
  }
  ShortText twice("abc");
  twice += twice;
  EXPECT_EQ(twice.View(), "abcabc");
}

TEST(Replicate, CountsBelowOneGiveEmpty) {
  EXPECT_EQ(Replicate(3, '-'), "---");
  EXPECT_EQ(Replicate(0, '-'), "");
  EXPECT_EQ(Replicate(-5, '-'), "");
  EXPECT_EQ(Replicate(1000, '-').Length(), 255u);
}

TEST(Columns, FitLeftCutsOrPadsPadRightNeverCuts) {
  EXPECT_EQ(FitLeft("ABCDEF", 4), "ABCD");
  EXPECT_EQ(FitLeft("ABCDEF", 9), "ABCDEF   ");
  EXPECT_EQ(FitLeft("ABC", 0), "");
  ShortText t = "twelve bytes";
  PadRightInPlace(t, 8);
  EXPECT_EQ(t, "twelve bytes");
  PadRightInPlace(t, 14);
  EXPECT_EQ(t, "twelve bytes  ");
}

TEST(CutToken, TakesWordsAndQuotedPhrases) {
  struct Case {
    std::string_view source, token, rest;
  } cases[] = {
      {" ab cd", "ab", "cd"},
      {"ab", "ab", ""},
      {"ab  cd", "ab", " cd"},
      {"\"a b\" c", "a b", " c"},
      {"  \"open quote", "open quote", ""},
      {"   ", "", ""},
      {"", "", ""},
      {"x", "x", ""},
  };
  for (const auto& c : cases) {
    ShortText source(c.source);
    ShortText token = "stale";
    CutToken(source, token);
    EXPECT_EQ(token, c.token) << "[" << c.source << "]";
    EXPECT_EQ(source, c.rest) << "[" << c.source << "]";
  }
}

TEST(BytesEqual, ComparesTheFirstCountBytes) {
  const std::uint8_t a[] = {1, 2, 3, 4};
  const std::uint8_t b[] = {1, 2, 3, 5};
  EXPECT_TRUE(BytesEqual(a, b, 3));
  EXPECT_FALSE(BytesEqual(a, b, 4));
  EXPECT_TRUE(BytesEqual(a, b, 0));
}

TEST(FindInBuffer, FirstExactOccurrence) {
  struct Case {
    std::string_view buffer, pattern;
    std::int32_t offset;
  } cases[] = {
      {"CQ CQ DX", "CQ", 0},
      {"xx CQ DX", "DX", 6},  // ends at the last byte
      {"abc", "abc", 0},      // as long as the buffer
      {"abc", "abcd", -1},    // longer than the buffer
      {"abc", "", 0},         // empty pattern
      {"", "", 0},
      {"Hello", "hello", -1},  // case matters
      {std::string_view("a\0b\0c", 5), std::string_view("\0c", 2), 3},
      {"aab", "ab", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindInBuffer(Bytes(c.buffer), ShortText(c.pattern)), c.offset) << c.buffer << " / " << c.pattern;
}

TEST(Positions, CountFromOneAndCopyOnlyWhatIsThere) {
  const ShortText text("DB0ABC to CQ via DB0XYZ");
  EXPECT_EQ(Pos(text, "DB0"), 1);
  EXPECT_EQ(Pos(text, " via "), 13);
  EXPECT_EQ(Pos(text, "NONE"), 0);
  struct Case {
    int from, count;
    std::string_view copied;
  } cases[] = {
      {1, 6, "DB0ABC"}, {18, 99, "DB0XYZ"},  // a count past the end stops there
      {0, 2, "DB"},     {-5, 2, "DB"},       // a start below 1 counts as 1
      {23, 1, "Z"},     {24, 1, ""},         // the last byte; beyond the end
      {5, 0, ""},       {5, -3, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Copy(text, c.from, c.count), c.copied) << c.from << " " << c.count;
  EXPECT_EQ(Copy(text, 18), "DB0XYZ");
}

TEST(LooksLikeText, LooksForBlankOrCrInTheFirst20Bytes) {
  EXPECT_TRUE(LooksLikeText(Bytes("a\rb")));
  EXPECT_TRUE(LooksLikeText(Bytes("hello world")));
  EXPECT_FALSE(LooksLikeText(Bytes("")));
  EXPECT_FALSE(LooksLikeText(Bytes("\x01\x02\n\t")));
  const std::string blank20 = std::string(19, 'x') + " ";
  const std::string blank21 = std::string(20, 'x') + " ";
  EXPECT_TRUE(LooksLikeText(Bytes(blank20)));
  EXPECT_FALSE(LooksLikeText(Bytes(blank21)));
}

TEST(LooksLikeText, ByContentTellsTelemetryFromText) {
  struct Case {
    std::string_view bytes;
    bool text;
  };
  const Case cases[] = {
      // A cubesat's telemetry beacon: NULs and small numbers, a CR among them.
      {std::string_view("\x03\x47\x26\x00\x00\x33\x00\x02\x00\x32\x00\xa9\x0d\x78\x0f\x19", 16), false},
      {"hello world", true},
      {"nospacesatallinthisbeacontext", true},  // the seed's rule calls it binary
      {"Gr\x81\xE1"
       "e f\x81r alle\r",
       true},  // CP850 umlauts
      {"Gr\xC3\xBC\xC3\x9F"
       "e f\xC3\xBCr alle",
       true},                                    // UTF-8
      {"\x1b[1;33mDB0QWK\x1b[0m>\x07\r", true},  // colour sequences and a bell
      {"\x1a\r", true},                          // the end of a message
      {std::string_view("Hello\0", 6), false},   // one NUL in six bytes
      {std::string_view("A beacon that ends in a NUL\0", 28), true},
      {std::string_view("\x01\x02", 2), false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeTextByContent(Bytes(c.bytes)), c.text) << c.bytes;
}

}  // namespace
}  // namespace qw
