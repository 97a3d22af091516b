#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/Cp850.h"
#include "platform/LineModeOutput.h"
#include "platform/Syscalls.h"
#include "platform/Vio.h"
#include "testsupport/MemoryConsole.h"

namespace qw {
namespace {

// Takes what line mode writes instead of a real stdout.
class CapturingCalls : public Syscalls {
 public:
  ssize_t Write(int, const void* data, std::size_t count) override {
    ++writes;
    if (failWith != 0) return -failWith;
    written.append(static_cast<const char*>(data), count);
    return static_cast<ssize_t>(count);
  }
  std::string written;
  int writes = 0;
  int failWith = 0;
};

// The monitor text as written piece by piece, and the lines both line mode and the
// memory console's capture must make of it (line mode's in UTF-8).
struct LineCase {
  const char* name;
  std::vector<std::string> pieces;
  std::vector<std::string> lines;
};

std::string Utf8(std::string_view s) { return std::string(s); }

class LineModeLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineModeLines, PrintsOneLinePerLineEnd) {
  const LineCase& c = GetParam();
  CapturingCalls calls;
  std::string expected;
  for (const std::string& line : c.lines) expected += line + "\n";
  {
    LineModeOutput out(1, calls);
    for (const std::string& piece : c.pieces) out.Write(piece);
    out.Finish();
    EXPECT_EQ(calls.written, expected);
  }
  EXPECT_EQ(calls.written, expected) << "nothing more at destruction";
}

TEST_P(LineModeLines, MemoryConsoleCapturesTheSameLines) {
  const LineCase& c = GetParam();
  MemoryConsole console;
  console.Out().SelectMonitorWindow(0x0F);
  for (const std::string& piece : c.pieces) console.Out().Write(piece);
  // The capture keeps CP850 bytes; compare in UTF-8 as line mode prints them.
  std::vector<std::string> lines;
  for (const std::string& line : console.MonitorLines()) {
    CapturingCalls calls;
    LineModeOutput out(1, calls);
    out.Write(line);
    out.Finish();
    lines.push_back(calls.written.substr(0, calls.written.size() - 1));
  }
  EXPECT_EQ(lines, c.lines);
}

const std::string k100(100, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, LineModeLines,
    ::testing::Values(LineCase{"CrLf", {"fm DB0AA to CQ\r\n", "second\r\n"}, {"fm DB0AA to CQ", "second"}},
                      LineCase{"PiecesJoin", {"ab", "cd", "\r", "\n", "ef"}, {"abcd", "ef"}},
                      LineCase{"EmptyLines", {"\r\n\r\nx\r\n"}, {"", "", "x"}},
                      // Header records turn CR into LF CR: still one line each.
                      LineCase{"LfCr", {"fm A to B\n\rtext\n\r"}, {"fm A to B", "text"}},
                      LineCase{"LoneCrOverwrites", {"abcdef\rXY\r\n"}, {"XYcdef"}},
                      // Runs longer than a word, overwriting part of the line or past its end.
                      LineCase{"OverwritesInLongRuns",
                               {"abcdefghijklmnop\rABCDEFGHIJ\rxy", "\r\n", "short\r0123456789ABCDEF\r\n"},
                               {"xyCDEFGHIJklmnop", "0123456789ABCDEF"}},
                      // The grid wraps at 80 columns; the line is still what was written.
                      LineCase{"LongLineStaysWhole", {k100, "\r\n"}, {k100}},
                      LineCase{"Cp850ToUtf8",
                               {std::string("░░DateiInfo░░ »Grüße« ═ ■ ÄÖÜäöüß"_cp) + "\r\n"},
                               {Utf8("░░DateiInfo░░ »Grüße« ═ ■ ÄÖÜäöüß")}},
                      LineCase{"ControlBytesAsPcGlyphs", {std::string("\x01\x07\x1b\x7f", 4) + "\r\n"}, {Utf8("☺•←⌂")}},
                      LineCase{"UnfinishedLineEndedAtFinish", {"done\r\nhalf"}, {"done", "half"}},
                      // Glyphs other than printable ASCII where the scan's blocks of sixteen and eight
                      // bytes begin and end, and in the last bytes of a piece.
                      LineCase{"Cp850AtBlockEdges",
                               {std::string("ä234567ö9abcdefüABCDEFGHIJKLMNOß123456Ø"_cp) + "\r\n"},
                               {Utf8("ä234567ö9abcdefüABCDEFGHIJKLMNOß123456Ø")}},
                      LineCase{"Cp850InTheLastBytes",
                               {std::string("0123456789abcdé"_cp), "\r\n", std::string("01234567é"_cp), "\r\n",
                                std::string("ab■"_cp), "\r\n", std::string("■"_cp), "x\r\n"},
                               {Utf8("0123456789abcdé"), Utf8("01234567é"), Utf8("ab■"), Utf8("■x")}},
                      LineCase{"ZeroDeleteAndSoftHyphen",
                               {std::string("a\0b\x7f", 4) + "c\xf0" + "0123456789ABCDEF\x7f\r\n"},
                               {Utf8("a b⌂c-0123456789ABCDEF⌂")}},
                      // A CR that overwrites glyphs of two and three bytes, part of a line or past
                      // its end, and across pieces.
                      LineCase{"OverwritesCp850",
                               {std::string("Grüße ═══\rXY\r\n"_cp), std::string("ab\rABCDä"_cp), "\r\n", "0123456789",
                                std::string("\rä"_cp), std::string("bcdefghijklmn\r\n"_cp)},
                               {Utf8("XYüße ═══"), Utf8("ABCDä"), Utf8("äbcdefghijklmn")}},
                      // Line ends split across pieces: a CR that ends one piece is only a line end
                      // when an LF begins the next.
                      LineCase{"LineEndsSplitAcrossPieces",
                               {"abc\r", "\n", "def\r", "XY\r", "\n", "\n", "ghi\n", "\r"},
                               {"abc", "XYf", "", "ghi"}}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

// Characters CP850 lacks: their UTF-8 in the line, one or two columns of the grid's
// cursor each; a CR that writes over them, or over half of a wide one.
TEST(LineModeOutput, CharactersWithoutACp850ByteAndTheirColumns) {
  CapturingCalls calls;
  LineModeOutput out(1, calls);
  Vio grid;
  grid.KeepCells(false);
  out.Write("Za", &grid);
  out.WriteGlyph(U'\u017C', 1, &grid);  // z with a dot above
  out.WriteGlyph(U'\U0001F600', 2, &grid);
  out.Write("!", &grid);
  EXPECT_EQ(grid.CursorColumn(), 7);
  out.LineEnd(&grid);
  // Over the wide one's left half: its right half becomes a blank.
  out.WriteGlyph(U'\u4E2D', 2, &grid);
  out.Write("-x", &grid);
  out.Write("\rA", &grid);
  out.Write("\r\n", &grid);
  // The last column: a wide character goes to the next row, as on the grid.
  out.Write(std::string(79, '.'), &grid);
  out.WriteGlyph(U'\u4E2D', 2, &grid);
  EXPECT_EQ(grid.CursorRow(), 4);
  EXPECT_EQ(grid.CursorColumn(), 3);
  out.Finish();
  EXPECT_EQ(calls.written, "Za\u017C\U0001F600!\nA -x\n" + std::string(79, '.') + "\u4E2D\n");
}

TEST(LineModeOutput, BuffersManyLinesIntoFewWrites) {
  CapturingCalls calls;
  LineModeOutput out(1, calls);
  const std::string line = "fm DB0AA-1 to DB0BB ctl I21^ pid F0 - 12:34:56";
  for (int i = 0; i < 10000; ++i) out.Write(line + "\r\n");
  EXPECT_LE(calls.writes, 10);  // 470 kB in 64 kB blocks
  out.Flush();
  EXPECT_EQ(calls.written.size(), 10000u * (line.size() + 1));
}

TEST(LineModeOutput, FlushWritesCompleteLinesAndKeepsTheUnfinishedOne) {
  CapturingCalls calls;
  LineModeOutput out(1, calls);
  out.Write("one\r\ntw");
  EXPECT_EQ(calls.writes, 0);
  out.Flush();
  EXPECT_EQ(calls.written, "one\n");
  EXPECT_EQ(out.PendingLine(), "tw");
  out.Write("o\r\n");
  out.Flush();
  EXPECT_EQ(calls.written, "one\ntwo\n");
}

TEST(LineModeOutput, MessageLineStandsAloneAndIsWrittenAtOnce) {
  CapturingCalls calls;
  LineModeOutput out(1, calls);
  out.Write("frame text");
  out.WriteMessageLine("Pipe-Fehler"_cp);
  EXPECT_EQ(calls.written, "frame text\nPipe-Fehler\n");
  out.WriteMessageLine("");
  EXPECT_EQ(calls.written, "frame text\nPipe-Fehler\n");
}

TEST(LineModeOutput, BreaksALineThatNeverEnds) {
  CapturingCalls calls;
  LineModeOutput out(1, calls);
  out.Write(std::string(LineModeOutput::kMaxLine + 5, 'a'));
  out.Finish();
  EXPECT_EQ(calls.written, std::string(LineModeOutput::kMaxLine, 'a') + "\naaaaa\n");
}

TEST(LineModeOutput, BreaksALineThatNeverEndsBetweenCp850Glyphs) {
  CapturingCalls calls;
  LineModeOutput out(1, calls);
  out.Write(std::string(LineModeOutput::kMaxLine - 1, 'a') + std::string("ää\r\n"_cp));
  out.Finish();
  EXPECT_EQ(calls.written, std::string(LineModeOutput::kMaxLine - 1, 'a') + "ä\nä\n");
}

// Lines of glyphs three bytes long fill the output buffer in the middle of a line: what
// is written is still every line whole, and each write ends with a line end.
TEST(LineModeOutput, KeepsTheUnfinishedLineWhenTheBufferFills) {
  CapturingCalls calls;
  std::string expected;
  {
    LineModeOutput out(1, calls);
    const std::string boxes(30, '\xdb');  // █
    std::string boxesUtf8;
    for (int i = 0; i < 30; ++i) boxesUtf8 += Utf8("█");
    for (int i = 0; i < 1000; ++i) {
      out.Write(boxes.substr(0, 7));
      out.Write(boxes.substr(7) + "\r");
      out.Write("\n");
      expected += boxesUtf8 + "\n";
    }
    // A whole line's worst case, once appended and once made anew after an overwrite.
    const std::string longest(LineModeOutput::kMaxLine - 1, '\xdb');
    std::string longestUtf8;
    for (std::size_t i = 0; i < longest.size(); ++i) longestUtf8 += Utf8("█");
    out.Write(longest + "\r\n");
    out.Write(longest + "\ra\r\n");
    expected += longestUtf8 + "\n" + "a" + longestUtf8.substr(3) + "\n";
    EXPECT_GT(calls.writes, 1);
    EXPECT_EQ(calls.written.back(), '\n');
  }
  EXPECT_EQ(calls.written, expected);
}

// The grid keeps no cells in line mode; its cursor must still go exactly where the grid
// with cells puts it (a notice's line end and the hex dump's columns depend on it).
TEST(LineModeOutput, MovesTheGridCursorAsTheGridWithCells) {
  const std::vector<std::string> pieces = {"fm DB0AA to CQ ctl UI pid F0",
                                           "\r\n",
                                           std::string(79, 'x'),
                                           "y",
                                           std::string("░»"_cp),
                                           std::string(80, 'w'),
                                           std::string(161, 'v'),
                                           "\r",
                                           "ab\rcd\n",
                                           "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n",
                                           std::string("Grüße\rX\r\n"_cp),
                                           std::string(LineModeOutput::kMaxLine + 100, 'u') + "\r\nt",
                                           "12345678\r9",
                                           "",
                                           std::string(17, '\n'),
                                           "\r",
                                           "\n",
                                           "end"};
  CapturingCalls calls;
  LineModeOutput out(1, calls);
  Vio kept(25);
  Vio moved(25);
  moved.KeepCells(false);
  kept.SetWindow({1, 1, 80, 21});
  moved.SetWindow({1, 1, 80, 21});
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    kept.Write(pieces[i]);
    if (pieces[i] == "\r\n")
      out.LineEnd(&moved);
    else
      out.Write(pieces[i], &moved);
    ASSERT_EQ(moved.CursorColumn(), kept.CursorColumn()) << "piece " << i;
    ASSERT_EQ(moved.CursorRow(), kept.CursorRow()) << "piece " << i;
  }
}

TEST(LineModeOutput, StopsQuietlyWhenTheReaderIsGone) {
  CapturingCalls calls;
  calls.failWith = EPIPE;
  LineModeOutput out(1, calls);
  out.Write("lost\r\n");
  out.Flush();
  EXPECT_TRUE(out.Failed());
  const int writes = calls.writes;
  out.Write("also lost\r\n");
  out.Finish();
  EXPECT_EQ(calls.writes, writes);
}

TEST(MemoryConsole, ShowsCellsAndLeavesTheStatusAreaOutOfTheMonitorLines) {
  MemoryConsole console;
  console.Out().SelectMonitorWindow(0x0F);
  console.Out().SetTextAttr(0x1E);
  console.Out().WriteLine("Grüße"_cp);
  EXPECT_EQ(console.RowText(1), "Grüße"_cp);
  EXPECT_EQ(console.CellByte(1, 3), 0x81);
  EXPECT_EQ(console.CellAttr(1, 1), 0x1E);
  EXPECT_EQ(console.RowText(1, 5, 7), "e  ");
  EXPECT_EQ(console.FindRow("Gr"), 1);

  console.Out().SelectStatusArea(0x70);
  console.Out().WriteLine("status");
  EXPECT_EQ(console.RowText(22), "status");
  EXPECT_EQ(console.CellAttr(22, 1), 0x70);
  EXPECT_EQ(console.MonitorLines(), (std::vector<std::string>{std::string("Grüße"_cp)}));
}

}  // namespace
}  // namespace qw
