#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/Cp850.h"
#include "platform/LineModeOutput.h"
#include "platform/Syscalls.h"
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
    ::testing::Values(
        LineCase{"CrLf", {"fm DB0AA to CQ\r\n", "second\r\n"}, {"fm DB0AA to CQ", "second"}},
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
        LineCase{"UnfinishedLineEndedAtFinish", {"done\r\nhalf"}, {"done", "half"}}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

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
