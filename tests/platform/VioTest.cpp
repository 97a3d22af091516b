#include "platform/Vio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qw {
namespace {

std::string Row(const Vio& vio, int row, int from = 1, int to = Vio::kColumns) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(vio.At(row, c).ch);
  return s;
}

TEST(Vio, WrapsAtTheLastColumnAndScrolls) {
  Vio vio(25);
  vio.SetWindow({1, 1, 80, 3});
  vio.SetAttr(0x1F);
  vio.Write(std::string(80, 'a'));
  EXPECT_EQ(vio.CursorColumn(), 1);
  EXPECT_EQ(vio.CursorRow(), 2);
  vio.Write("b\r\nc\r\nd");
  EXPECT_EQ(Row(vio, 1, 1, 2), "b ");
  EXPECT_EQ(Row(vio, 2, 1, 2), "c ");
  EXPECT_EQ(Row(vio, 3, 1, 2), "d ");
  EXPECT_EQ(vio.At(3, 1).attr, 0x1F);
  EXPECT_EQ(vio.At(4, 1).ch, ' ');
}

}  // namespace
}  // namespace qw

namespace qw {
namespace {

TEST(Vio, ScrollingOneWindowLeavesTheRowsAroundIt) {
  Vio vio(10);
  vio.SetWindow({1, 1, 80, 10});
  vio.Write("top\r\n");
  // A full-width window below the first row, and a narrower one at the bottom.
  vio.SetWindow({1, 2, 80, 6});
  for (int i = 0; i < 8; ++i) vio.Write(std::string("line") + char('0' + i) + "\r\n");
  vio.SetWindow({1, 7, 79, 10});
  vio.Write("s1\r\ns2\r\ns3\r\ns4\r\ns5");
  EXPECT_EQ(Row(vio, 1, 1, 3), "top");
  EXPECT_EQ(Row(vio, 2, 1, 5), "line4");
  EXPECT_EQ(Row(vio, 5, 1, 5), "line7");
  EXPECT_EQ(Row(vio, 6, 1, 5), "     ");
  EXPECT_EQ(Row(vio, 7, 1, 2), "s2");
  EXPECT_EQ(Row(vio, 10, 1, 2), "s5");
}

}  // namespace
}  // namespace qw

namespace qw {
namespace {

// Without cells the cursor must go exactly where it goes with them: what is written
// next (a line end before a message, a dump's column) depends on it.
// A character CP850 lacks stands in a cell of byte 0 beside the cells; a wide one takes
// two, and one that does not fit the row's last column goes to the next. A byte 0
// written as text, and scrolling, clear what was kept.
TEST(Vio, CharactersWithoutACp850ByteAreKeptBesideTheCells) {
  Vio vio(5, 80);
  vio.Write("a");
  vio.WriteGlyph(U'\u017C', 1);
  vio.WriteGlyph(U'\U0001F600', 2);
  EXPECT_EQ(vio.CursorColumn(), 5);
  EXPECT_EQ(vio.At(1, 2).ch, 0);
  EXPECT_EQ(vio.GlyphAt(1, 1), U'a');
  EXPECT_EQ(vio.GlyphAt(1, 2), U'\u017C');
  EXPECT_EQ(vio.GlyphAt(1, 3), U'\U0001F600');
  EXPECT_EQ(vio.GlyphAt(1, 4), Vio::kWideRight);
  vio.Write(std::string("\r\x00\x00", 3));
  EXPECT_EQ(vio.GlyphAt(1, 1), U' ');
  EXPECT_EQ(vio.GlyphAt(1, 2), U' ');
  EXPECT_EQ(vio.GlyphAt(1, 3), U'\U0001F600');
  vio.Write("\r\n" + std::string(79, '.'));
  vio.WriteGlyph(U'\u4E2D', 2);
  EXPECT_EQ(vio.GlyphAt(2, 80), U' ');
  EXPECT_EQ(vio.GlyphAt(3, 1), U'\u4E2D');
  EXPECT_EQ(vio.GlyphAt(3, 2), Vio::kWideRight);
  EXPECT_EQ(vio.CursorRow(), 3);
  EXPECT_EQ(vio.CursorColumn(), 3);
  // Scrolled up two rows, they move with their cells; a resize keeps them too.
  vio.Write("\r\n\n\n\n");
  EXPECT_EQ(vio.GlyphAt(1, 1), U'\u4E2D');
  vio.Resize(6, 90, 0, 5, 0x07);
  EXPECT_EQ(vio.GlyphAt(1, 1), U'\u4E2D');
  EXPECT_EQ(vio.GlyphAt(2, 1), U' ');
}

TEST(Vio, WithoutCellsTheCursorMovesAsWithThem) {
  const std::vector<std::string> pieces = {"fm DB0AA to CQ ctl UI pid F0",
                                           "\r\n",
                                           std::string(79, 'x'),
                                           "y",
                                           "z",
                                           std::string(80, 'w'),
                                           std::string(161, 'v'),
                                           "\r",
                                           "ab\rcd\n",
                                           "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n",
                                           std::string(2000, 'u') + "\r\nt",
                                           "12345678\r9",
                                           "",
                                           std::string(17, '\n'),
                                           "end"};
  const VioWindow windows[] = {{1, 1, 80, 21}, {1, 22, 79, 25}, {10, 3, 30, 6}, {1, 1, 80, 1}};
  for (const VioWindow& window : windows) {
    Vio kept(25);
    Vio moved(25);
    moved.KeepCells(false);
    kept.SetWindow(window);
    moved.SetWindow(window);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      kept.Write(pieces[i]);
      moved.Write(pieces[i]);
      ASSERT_EQ(moved.CursorColumn(), kept.CursorColumn()) << "window left " << window.left << ", piece " << i;
      ASSERT_EQ(moved.CursorRow(), kept.CursorRow()) << "window left " << window.left << ", piece " << i;
    }
    // Nothing was stored; a clear still homes the cursor.
    EXPECT_EQ(moved.At(window.top, window.left).ch, ' ');
    moved.Clear();
    EXPECT_EQ(moved.CursorColumn(), 1);
    EXPECT_EQ(moved.CursorRow(), 1);
  }
}

}  // namespace
}  // namespace qw
