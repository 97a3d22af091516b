#include "platform/TerminalGlyphs.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Cp850.h"
#include "platform/TerminalFinalScreen.h"
#include "platform/Vio.h"

namespace qw {
namespace {

std::string GlyphsOf(std::string_view cp850) {
  std::string utf8;
  for (char ch : cp850) {
    const Utf8Glyph& g = kCellUtf8[static_cast<std::uint8_t>(ch)];
    utf8.append(g.bytes, g.length);
  }
  return utf8;
}

TEST(TerminalGlyphs, Cp850BytesShowAsTheirCharacters) {
  EXPECT_EQ(CellGlyph(0xB0), U'░');
  EXPECT_EQ(CellGlyph(0xAF), U'»');
  EXPECT_EQ(CellGlyph(0xAE), U'«');
  EXPECT_EQ(CellGlyph(0xCD), U'═');
  EXPECT_EQ(CellGlyph(0xFE), U'■');
  EXPECT_EQ(GlyphsOf("░»«═■ äöüßÄÖÜ"_cp), "░»«═■ äöüßÄÖÜ");
  EXPECT_EQ(GlyphsOf("plain ASCII ~"), "plain ASCII ~");
}

TEST(TerminalGlyphs, ControlBytesShowAsPcPictures) {
  EXPECT_EQ(GlyphsOf(std::string_view("\x00\x01\x02\x03\x04\x1e\x1f\x7f", 8)), " ☺☻♥♦▲▼⌂");
  // The soft hyphen would vanish on many terminals.
  EXPECT_EQ(CellGlyph(0xF0), U'-');
}

TEST(TerminalGlyphs, EveryByteHasAVisibleOneColumnGlyph) {
  for (int b = 0; b < 256; ++b) {
    const Utf8Glyph& g = kCellUtf8[static_cast<std::size_t>(b)];
    ASSERT_GE(g.length, 1) << b;
    ASSERT_LE(g.length, 3) << b;
    if (b != 0 && b != ' ' && b != 0xFF) {
      EXPECT_NE(CellGlyph(static_cast<std::uint8_t>(b)), U' ') << b;
    }
  }
}

TEST(TerminalFinalScreen, PrintsRowsUpToTheLastVisibleOneInColour) {
  Vio vio(25);
  vio.SetAttr(0x07);
  vio.Clear();
  vio.SetAttr(0x1E);
  vio.Write("Grüße"_cp);
  vio.SetAttr(0x07);
  vio.Write("  ");
  vio.MoveCursor(1, 3);
  vio.SetAttr(0x70);
  vio.Write(" ");  // a grey blank is visible
  const std::string text = FinalScreenText(vio, TerminalColours::Sixteen, 120);
  EXPECT_EQ(text,
            "\x1b[0;93;44mGrüße\x1b[0m\r\n"
            "\x1b[0m\r\n"
            "\x1b[0;30;47m \x1b[0m\r\n");
}

TEST(TerminalFinalScreen, CutsRowsToANarrowTerminal) {
  Vio vio(5);
  vio.Write(std::string(80, 'x'));
  EXPECT_EQ(FinalScreenText(vio, TerminalColours::Mono, 10), "\x1b[0m" + std::string(10, 'x') + "\x1b[0m\r\n");
}

TEST(TerminalFinalScreen, EmptyScreenPrintsNothing) {
  Vio vio(25);
  EXPECT_EQ(FinalScreenText(vio, TerminalColours::Sixteen, 80), "");
}

}  // namespace
}  // namespace qw
