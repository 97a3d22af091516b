#include "decode/Display.h"

#include <gtest/gtest.h>

#include <string>

#include "DecodeFixture.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

using ShowTextTest = DecodeTest;

TEST_F(ShowTextTest, BreaksAfterCrLfOnlyWithBreakLines) {
  ShowText(ctx, View("ab\r\ncd"), true);
  EXPECT_EQ(Written(),
            "ab\xFE"
            "J\r\ncd");
  EXPECT_EQ(console.RowText(1),
            "ab\xFE"
            "J");
  EXPECT_EQ(console.RowText(2), "cd");
  EXPECT_EQ(console.RowAttrs(1, 1, 4), (std::vector<std::uint8_t>{kTextColour, kTextColour, kCtrlColour, kCtrlColour}));
  EXPECT_EQ(console.RowAttrs(2, 1, 2), (std::vector<std::uint8_t>{kTextColour, kTextColour}));
  EXPECT_EQ(console.Out().TextAttr(), kTextColour);
}

// Valid UTF-8 is shown as its characters: those CP850 has as its bytes (so the screen,
// line mode and the spies' CP850 world read them as ever), the others each in a cell of
// its own beside them, a wide one in two. Control characters keep their marks.
TEST_F(ShowTextTest, Utf8TextIsShownAsItsCharacters) {
  ShowText(ctx,
           View("Gr\xC3\xBC\xC3\x9F"
                "e aus Kiel\r\nZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xF0\x9F\x98\x80!"),
           true);
  EXPECT_EQ(console.RowText(1), std::string("Grüße aus Kiel"_cp) +
                                    "\xFE"
                                    "J");
  const std::string zazolc = console.RowText(2);
  EXPECT_EQ(zazolc.substr(0, 2), "Za");
  EXPECT_EQ(console.Grid().GlyphAt(2, 3), U'\u017C');
  EXPECT_EQ(console.CellByte(2, 4), 0xA2);  // ó is CP850's
  EXPECT_EQ(console.Grid().GlyphAt(2, 5), U'\u0142');
  EXPECT_EQ(console.Grid().GlyphAt(2, 6), U'\u0107');
  EXPECT_EQ(console.Grid().GlyphAt(2, 8), U'\U0001F600');
  EXPECT_EQ(console.Grid().GlyphAt(2, 9), Vio::kWideRight);
  EXPECT_EQ(console.CellByte(2, 10), '!');
  EXPECT_EQ(console.RowAttrs(2, 1, 10), std::vector<std::uint8_t>(10, kTextColour));
  EXPECT_EQ(console.Out().TextAttr(), kTextColour);
}

// ShowUTF8 off: every byte as its CP850 character, as the original showed it; bytes
// that are no UTF-8 (CP850 text) stay CP850 either way.
TEST_F(ShowTextTest, WithShowUtf8OffOrWithoutValidUtf8TheBytesAreCp850) {
  settings.ShowUTF8 = false;
  ShowText(ctx,
           View("Gr\xC3\xBC\xC3\x9F"
                "e"),
           false);
  EXPECT_EQ(console.RowText(1),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  console.Out().LineEnd();
  settings.ShowUTF8 = true;
  ShowText(ctx,
           View("Gr\x81\xE1"
                "e \xC3"),
           false);
  EXPECT_EQ(console.RowText(2),
            "Gr\x81\xE1"
            "e \xC3");
}

// The marks of control characters, and a C1 control (no character of a terminal).
TEST_F(ShowTextTest, Utf8TextKeepsTheMarksOfControlCharacters) {
  ShowText(ctx, View("\xC3\xA4\x07\xC2\x85z"), false);
  EXPECT_EQ(console.CellByte(1, 1), 0x84);
  EXPECT_EQ(console.CellByte(1, 2), 'G');
  EXPECT_EQ(console.Grid().GlyphAt(1, 3), U'\uFFFD');
  EXPECT_EQ(console.CellByte(1, 4), 'z');
  EXPECT_EQ(console.RowAttrs(1, 1, 4), (std::vector<std::uint8_t>{kTextColour, kCtrlColour, kCtrlColour, kTextColour}));
}

TEST_F(ShowTextTest, StaysOnOneLineWithoutBreakLines) {
  ShowText(ctx, View("ab\r\ncd"), false);
  EXPECT_EQ(Written(),
            "ab\xFE"
            "Jcd");
  EXPECT_EQ(console.RowAttrs(1, 1, 6),
            (std::vector<std::uint8_t>{kTextColour, kTextColour, kCtrlColour, kCtrlColour, kTextColour, kTextColour}));
}

struct MarkCase {
  std::string bytes;
  bool breakLines;
  std::string written;
};

TEST_F(ShowTextTest, ControlMarks) {
  const MarkCase cases[] = {
      // A control character other than CR and LF is written at the end of the old line.
      {"a\n\x07"
       "b",
       true, "aJG\r\nb"},
      {"a\n\x07"
       "b",
       false, "aJGb"},
      {std::string("\x00\x1b\x1f", 3), true, "@[_"},
      // 0xFF shows as "-" and leaves a pending break alone.
      {"a\xFF"
       "b",
       true, "a-b"},
      {"a\n\xFF"
       "b",
       true, "aJ-\r\nb"},
      // Printable CP850 bytes pass unchanged.
      {"\x84\x94\x81\xE1\xFE", true, "\x84\x94\x81\xE1\xFE"},
      // A break still pending at the end is not written.
      {"ab\r\n", true,
       "ab\xFE"
       "J"},
      // Several line ends give one break.
      {"a\r\r\n\nb", true,
       "a\xFE\xFE"
       "JJ\r\nb"},
  };
  for (const MarkCase& c : cases) {
    console.ClearCapture();
    ShowText(ctx, View(c.bytes), c.breakLines);
    EXPECT_EQ(Written(), c.written) << "bytes " << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(ShowTextTest, MarkAtEveryPlaceOfALongRun) {
  // Runs of printable bytes are scanned several bytes a step: a control character, 0xFF
  // or a byte just beside the limits (0x1F, 0x20, 0xFE) must be found wherever it stands.
  const struct {
    char byte;
    std::string shown;
  } marks[] = {{'\x07', "G"}, {'\x1F', "_"}, {'\xFF', "-"}, {'\x20', " "}, {'\xFE', "\xFE"}};
  for (const auto& mark : marks) {
    for (std::size_t at = 0; at < 20; ++at) {
      std::string bytes(20, 'x');
      bytes[at] = mark.byte;
      console.ClearCapture();
      ShowText(ctx, View(bytes), true);
      EXPECT_EQ(Written(), std::string(at, 'x') + mark.shown + std::string(19 - at, 'x'))
          << "byte " << int(static_cast<unsigned char>(mark.byte)) << " at " << at;
    }
  }
}

TEST_F(ShowTextTest, FfAndControlMarksUseTheControlColour) {
  ShowText(ctx, View("a\xFF\x07"), true);
  EXPECT_EQ(console.RowAttrs(1, 1, 3), (std::vector<std::uint8_t>{kTextColour, kCtrlColour, kCtrlColour}));
  EXPECT_EQ(console.Out().TextAttr(), kTextColour);
}

TEST_F(ShowTextTest, CrInTheLastColumnCausesNoSecondLineEnd) {
  // The square fills column 80; the wrap has already started the next line.
  ShowText(ctx, View(std::string(79, 'x') + "\ry"), true);
  EXPECT_EQ(Written(), std::string(79, 'x') +
                           "\xFE"
                           "y");
  EXPECT_EQ(console.RowText(2), "y");

  // One column earlier the cursor stays on the line, so the break is due.
  console.ClearCapture();
  console.Out().Clear();
  ShowText(ctx, View(std::string(78, 'x') + "\ry"), true);
  EXPECT_EQ(Written(), std::string(78, 'x') + "\xFE\r\ny");
  EXPECT_EQ(console.RowText(2), "y");
}

TEST_F(ShowTextTest, OverlongFieldGivesOnlyTheNotice) {
  ShowText(ctx, View(std::string(1201, 'a')), true);
  EXPECT_EQ(Written(), "\r\n <zu Iang>: 1201\r\n");

  console.ClearCapture();
  ShowText(ctx, View(std::string(1200, 'a')), false);
  EXPECT_EQ(Written(), std::string(1200, 'a'));
}

TEST_F(ShowTextTest, EmptyWritesNothing) {
  ShowText(ctx, ByteView(), true);
  EXPECT_EQ(Written(), "");
}

using HexDumpTest = DecodeTest;

TEST_F(HexDumpTest, SixteenBytesGiveAFullLineAndALineOfTwoSpaces) {
  HexDump(ctx, View(std::string("\x00"
                                "ABCDEFGHIJKLMN\xFF",
                                16)));
  EXPECT_EQ(Written(),
            "00 41 42 43 44 45 46 47   48 49 4A 4B 4C 4D 4E FF   .ABCDEFG HIJKLMN\xFF\r\n"
            "  \r\n");
  EXPECT_EQ(console.CellAttr(1, 1), kDumpColour);
  EXPECT_EQ(console.CellAttr(2, 1), kDumpColour);
  EXPECT_EQ(console.Out().TextAttr(), kTextColour);
}

TEST_F(HexDumpTest, NoBytesGiveOnlyTheLineOfTwoSpaces) {
  HexDump(ctx, ByteView());
  EXPECT_EQ(Written(), "  \r\n");
}

TEST_F(HexDumpTest, ShortLastLineIsNotPadded) {
  HexDump(ctx, View("0123456789abcdef\r\nXY"));
  EXPECT_EQ(Written(),
            "30 31 32 33 34 35 36 37   38 39 61 62 63 64 65 66   01234567 89abcdef\r\n"
            "0D 0A 58 59   ..XY\r\n");
}

TEST_F(HexDumpTest, EightBytesLeaveTheGapBeforeTheColumn) {
  HexDump(ctx, View("ABCDEFGHI"));
  EXPECT_EQ(Written(), "41 42 43 44 45 46 47 48   49   ABCDEFGH I\r\n");
}

}  // namespace
}  // namespace qw
