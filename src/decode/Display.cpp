#include "decode/Display.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/ByteWords.h"
#include "platform/Cp850.h"
#include "platform/Utf8.h"
#include "support/Numbers.h"

namespace qw {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kDel = 0xFF;
constexpr std::uint8_t kCrMark = 0xFE;  // a small filled square in CP850

// A control character as a mark in the control-character colour.
void WriteMark(DecodeContext& ctx, std::uint8_t mark) {
  ctx.out.SetTextAttr(ctx.settings.Farbe_Text_Ctrlchar);
  ctx.out.WriteByte(mark);
}

// Shown as itself: everything but the control characters and 0xFF.
constexpr bool IsPrintable(std::uint8_t c) { return c >= 0x20 && c != kDel; }

// The number of printable bytes from `from` on, up to `end`: eight bytes a step while
// none of them is a control character or 0xFF, then byte by byte.
std::size_t PrintableRun(const std::uint8_t* from, const std::uint8_t* end) {
  const std::uint8_t* p = from;
  for (; end - p >= 8; p += 8) {
    const std::uint64_t word = LoadWord(p);
    if (HasByteBelow(word, 0x20) || HasByte(word, kDel)) break;
  }
  while (p < end && IsPrintable(*p)) ++p;
  return static_cast<std::size_t>(p - from);
}

// True when a byte of the data is not ASCII: eight bytes a step.
bool HasNonAscii(const std::uint8_t* p, const std::uint8_t* end) {
  for (; end - p >= 8; p += 8)
    if ((LoadWord(p) & kByteHighs) != 0) return true;
  for (; p < end; ++p)
    if (*p >= 0x80) return true;
  return false;
}

// Text that is valid UTF-8 and more than ASCII, as its characters: those CP850 has as
// their bytes, the others each as a character of its own (ConsoleOutput::WriteGlyph).
// Control characters get the marks ShowText gives them; the C1 controls (U+0080 to
// U+009F), which no terminal prints, a mark of their own.
void ShowUtf8Text(DecodeContext& ctx, std::string_view text, bool breakLines) {
  const std::uint8_t textColour = ctx.out.TextAttr();
  bool pendingBreak = false;
  char run[128];
  std::size_t runLength = 0;
  auto flush = [&] {
    if (runLength == 0) return;
    ctx.out.SetTextAttr(textColour);
    ctx.out.Write(std::string_view(run, runLength));
    runLength = 0;
  };
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = DecodeUtf8(text, i);  // the text is valid: never kNotUtf8
    if (cp >= 0x20 && (cp < 0x80 || cp >= 0xA0)) {
      if (pendingBreak) {
        flush();
        if (breakLines) ctx.out.LineEnd();
      }
      pendingBreak = false;
      if (const int b = UnicodeToCp850(cp); b >= 0) {
        if (runLength == sizeof run) flush();
        run[runLength++] = static_cast<char>(b);
      } else {
        flush();
        ctx.out.SetTextAttr(textColour);
        ctx.out.WriteGlyph(cp);
      }
      continue;
    }
    flush();
    if (cp == kCr) {
      WriteMark(ctx, kCrMark);
      if (ctx.out.CursorColumn() != 1) pendingBreak = true;
    } else if (cp == kLf) {
      WriteMark(ctx, static_cast<std::uint8_t>(cp + 0x40));
      pendingBreak = true;
    } else if (cp < 0x20) {
      WriteMark(ctx, static_cast<std::uint8_t>(cp + 0x40));
      if (pendingBreak && breakLines) ctx.out.LineEnd();
      pendingBreak = false;
    } else {  // a C1 control
      ctx.out.SetTextAttr(ctx.settings.Farbe_Text_Ctrlchar);
      ctx.out.WriteGlyph(U'\uFFFD');
    }
  }
  flush();
  ctx.out.SetTextAttr(textColour);
}

}  // namespace

void ShowText(DecodeContext& ctx, ByteView data, bool breakLines) {
  if (data.empty()) return;
  if (data.size() > kMaxTextLength) {
    ctx.out.LineEnd();
    ctx.out.Write(" <zu Iang>: ");
    ctx.out.Write(LongToText(static_cast<std::int32_t>(data.size())));
    ctx.out.LineEnd();
    return;
  }
  if (ctx.settings.ShowUTF8 && HasNonAscii(data.data(), data.data() + data.size()) && IsValidUtf8(data.Chars())) {
    ShowUtf8Text(ctx, data.Chars(), breakLines);
    return;
  }

  const std::uint8_t textColour = ctx.out.TextAttr();
  bool pendingBreak = false;
  const std::size_t size = data.size();
  const std::uint8_t* const bytes = data.data();
  for (std::size_t i = 0; i < size;) {
    const std::uint8_t c = bytes[i];
    if (IsPrintable(c)) {
      // A run of printable bytes, written as one piece.
      if (pendingBreak && breakLines) ctx.out.LineEnd();
      pendingBreak = false;
      ctx.out.SetTextAttr(textColour);
      const std::size_t end = i + 1 + PrintableRun(bytes + i + 1, bytes + size);
      ctx.out.Write(data.Sub(i, end - i).Chars());
      i = end;
      continue;
    }
    if (c == kCr) {
      WriteMark(ctx, kCrMark);
      // A square that filled the last column has moved the cursor to column 1 already.
      if (ctx.out.CursorColumn() != 1) pendingBreak = true;
    } else if (c == kLf) {
      WriteMark(ctx, static_cast<std::uint8_t>(c + 0x40));
      pendingBreak = true;
    } else if (c < 0x20) {
      // Other control characters stay at the end of the old line.
      WriteMark(ctx, static_cast<std::uint8_t>(c + 0x40));
      if (pendingBreak && breakLines) ctx.out.LineEnd();
      pendingBreak = false;
    } else {  // kDel
      WriteMark(ctx, '-');
    }
    ++i;
  }
  // A break still pending at the end is left to the caller's line end.
  ctx.out.SetTextAttr(textColour);
}

void HexDump(DecodeContext& ctx, ByteView data) { HexDump(ctx, data, ctx.settings.Farbe_Dump_Hex); }

void HexDump(DecodeContext& ctx, ByteView data, std::uint8_t colour) {
  const std::uint8_t savedColour = ctx.out.TextAttr();
  ctx.out.SetTextAttr(colour);

  // One screen line is built whole and written as one piece: 16 hex pairs with their
  // blanks, the gaps and the 17 characters of the column.
  constexpr std::size_t kPerLine = 16;
  constexpr std::size_t kColumnAt = kPerLine * 3 + 2 * 2;
  char line[kColumnAt + kPerLine + 1];
  const std::uint8_t* const bytes = data.data();
  const std::size_t size = data.size();
  // Every full line, then the rest (a line of its own even when nothing is left).
  const std::size_t fullLines = size / kPerLine;
  for (std::size_t n = 0; n <= fullLines; ++n) {
    const std::uint8_t* const from = bytes + n * kPerLine;
    const std::size_t count = n < fullLines ? kPerLine : size % kPerLine;
    std::size_t hex = 0;
    std::size_t column = kColumnAt;
    for (std::size_t k = 0; k < count; ++k) {
      const std::uint8_t b = from[k];
      line[hex++] = HexNibble(b >> 4);
      line[hex++] = HexNibble(b);
      line[hex++] = ' ';
      line[column++] = b >= 0x20 ? static_cast<char>(b) : '.';
      if (k == 7) {  // the gap after the eighth byte
        line[hex++] = ' ';
        line[hex++] = ' ';
        line[column++] = ' ';
      }
    }
    // The column follows the hex pairs after two blanks, however short the line.
    line[hex++] = ' ';
    line[hex++] = ' ';
    const std::size_t columnLength = column - kColumnAt;
    std::memmove(line + hex, line + kColumnAt, columnLength);
    ctx.out.WriteLine(std::string_view(line, hex + columnLength));
  }

  ctx.out.SetTextAttr(savedColour);
}

}  // namespace qw
