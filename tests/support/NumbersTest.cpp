#include "support/Numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qw {
namespace {

TEST(Hex, FixedWidthUpperCase) {
  EXPECT_EQ(HexNibble(0), '0');
  EXPECT_EQ(HexNibble(9), '9');
  EXPECT_EQ(HexNibble(10), 'A');
  EXPECT_EQ(HexNibble(15), 'F');
  EXPECT_EQ(HexByte(0), "00");
  EXPECT_EQ(HexByte(10), "0A");
  EXPECT_EQ(HexByte(0xF0), "F0");
  EXPECT_EQ(HexWord(0xBB), "00BB");
  EXPECT_EQ(HexWord(0xABCD), "ABCD");
  EXPECT_EQ(HexLong(0x1234ABCD), "1234ABCD");
  EXPECT_EQ(HexLong(0xFFFFFFFF), "FFFFFFFF");
  EXPECT_EQ(HexLong(0), "00000000");
}

TEST(HexDigitValue, NoValidation) {
  EXPECT_EQ(HexDigitValue('f'), 15);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('G'), 16);
  EXPECT_EQ(HexDigitValue(' '), -16);
}

TEST(Decimal, UnpaddedAndRightAligned) {
  EXPECT_EQ(WordToText(0), "0");
  EXPECT_EQ(WordToText(65535), "65535");
  EXPECT_EQ(LongToText(-5), "-5");
  EXPECT_EQ(LongToText(2147483647), "2147483647");
  EXPECT_EQ(LongToText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(WordToTextWidth(7, 3), "  7");
  EXPECT_EQ(WordToTextWidth(65535, 3), "65535");
  EXPECT_EQ(WordToTextWidth(12, 0), "12");
  EXPECT_EQ(LongToTextWidth(-42, 5), "  -42");
  EXPECT_EQ(LongToTextWidth(123456, 2), "123456");
}

TEST(Decimal, EveryDigitCountAndItsEdges) {
  // Around each power of ten, through the largest 32-bit value.
  std::vector<std::uint32_t> values = {0, 4294967295u};
  for (std::uint64_t power = 1; power <= 1000000000u; power *= 10)
    for (std::uint64_t v : {power - 1, power, power + 1, 2 * power, 9 * power + 9 * (power / 10)})
      values.push_back(static_cast<std::uint32_t>(v));
  for (std::uint32_t v : values) {
    EXPECT_EQ(UnsignedToText(v).View(), std::to_string(v));
    ShortText text("n=");
    AppendDecimal(text, v);
    EXPECT_EQ(text.View(), "n=" + std::to_string(v));
    char out[kMaxDecimalDigits];
    EXPECT_EQ(std::string_view(out, WriteDecimal(out, v)), std::to_string(v));
  }
  for (std::int32_t v : {0, -1, 1, -10, -2147483647 - 1, 2147483647}) {
    ShortText text("n=");
    AppendLong(text, v);
    EXPECT_EQ(text.View(), "n=" + std::to_string(v));
  }
}

TEST(Decimal, AppendedNearTheCapacityIsCut) {
  ShortText text(std::string(250, 'x'));
  AppendDecimal(text, 1234567890u);
  EXPECT_EQ(text.Length(), 255u);
  EXPECT_EQ(text.Sub(250).View(), "12345");
  AppendLong(text, -5);
  EXPECT_EQ(text.Length(), 255u);
}

TEST(TimeOfDay, TwoDigitsEachField) {
  ShortText text("at ");
  AppendTimeOfDay(text, 7, 5, 9);
  EXPECT_EQ(text.View(), "at 07:05:09");
  text.Clear();
  AppendTimeOfDay(text, 23, 59, 59);
  EXPECT_EQ(text.View(), "23:59:59");
  text.Clear();
  AppendTimeOfDay(text, 0, 0, 0);
  EXPECT_EQ(text.View(), "00:00:00");
}

TEST(TextToLong, ReadsWholeNumbersOnly) {
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"  42", 42},
      {"$1F", 31},
      {"$1f", 31},
      {"-3", -3},
      {"+7", 7},
      {"$FFFFFFFF", -1},
      {"$80000000", -2147483647 - 1},
      {"2147483647", 2147483647},
      {"2147483648", 0},
      {"-2147483648", 0},
      {"$100000000", 0},
      {"$000000001", 1},
      {"42x", 0},
      {"42 ", 0},
      {"", 0},
      {"-", 0},
      {"$", 0},
      {"-$10", -16},
      {"abc", 0},
      {"1F", 0},
      {"--1", 0},
      {"   ", 0},
      {"0", 0},
      {"00255", 255},
      {"99999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToLong(c.text), c.value) << "[" << c.text << "]";
}

// The settings reader tells a number too large apart from text that is no number.
TEST(ReadLong, TellsTooLargeFromNotANumber) {
  struct Case {
    const char* text;
    NumberText kind;
    std::int32_t value;
  } cases[] = {
      {"255", NumberText::Number, 255},
      {"-1", NumberText::Number, -1},
      {"99999999999999999999", NumberText::TooLarge, 0},
      {"2147483648", NumberText::TooLarge, 0},
      {"-2147483648", NumberText::TooLarge, 0},
      {"$100000000", NumberText::TooLarge, 0},
      {"99999999999999999999x", NumberText::NotANumber, 0},
      {"abc", NumberText::NotANumber, 0},
      {"", NumberText::NotANumber, 0},
  };
  for (const auto& c : cases) {
    std::int32_t value = 7;
    EXPECT_EQ(ReadLong(c.text, value), c.kind) << "[" << c.text << "]";
    EXPECT_EQ(value, c.value) << "[" << c.text << "]";
  }
}

TEST(OnOffText, CapitalOnLowerOff) {
  EXPECT_EQ(OnOffText(true), "AN");
  EXPECT_EQ(OnOffText(false), "aus");
}

TEST(MinInt, SignedComparison) {
  EXPECT_EQ(MinInt(-1, 0), -1);
  EXPECT_EQ(MinInt(5, 3), 3);
}

}  // namespace
}  // namespace qw
