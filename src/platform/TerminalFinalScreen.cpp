#include "platform/TerminalFinalScreen.h"

#include <algorithm>

#include "platform/TerminalGlyphs.h"

namespace qw {
namespace {

bool BlankGlyph(char32_t glyph) { return glyph == U' ' || glyph == U'\u00A0'; }

// A cell that shows nothing on a black screen.
bool Invisible(const Vio& vio, int row, int column) {
  return BlankGlyph(vio.GlyphAt(row, column)) && (vio.At(row, column).attr & 0x70) == 0;
}

}  // namespace

std::string FinalScreenText(const Vio& vio, const TerminalScheme& scheme, int columns) {
  const int width = std::clamp(columns, 1, vio.Columns());
  int lastRow = 0;
  for (int r = 1; r <= vio.Rows(); ++r)
    for (int c = 1; c <= width; ++c)
      if (!Invisible(vio, r, c)) lastRow = r;

  std::string text;
  for (int r = 1; r <= lastRow; ++r) {
    int end = width;
    while (end > 0 && Invisible(vio, r, end)) --end;
    int shownAttr = -1;
    for (int c = 1; c <= end; ++c) {
      const Cell& cell = vio.At(r, c);
      if (cell.attr != shownAttr) {
        text += SgrForStyle(scheme.Style(cell.attr), scheme.Colours());
        shownAttr = cell.attr;
      }
      if (cell.ch != 0) {
        const Utf8Glyph& g = kCellUtf8[cell.ch];
        text.append(g.bytes, g.length);
      } else if (const char32_t glyph = vio.GlyphAt(r, c); glyph != Vio::kWideRight) {
        AppendUtf8(text, glyph);  // a wide character's right half is in it
      }
    }
    text += "\x1b[0m\r\n";
  }
  return text;
}

}  // namespace qw
