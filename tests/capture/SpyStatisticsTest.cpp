#include "capture/SpyStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureRig.h"
#include "capture/PidStatisticsView.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

const std::string kHeading(kSpyStatisticsHeading);

class SpyStatisticsTest : public CaptureRig {
 protected:
  // Spies 1 and 2 for other pairs, then ALPHA and BRAVO in spy 3 with the counters of
  // the example: ALPHA 1200 net / 1250 gross bytes in 10 / 11 frames, BRAVO 300 in 4.
  void CaptureExample() {
    Capture(Frame("CHARLY", "DELTA", "UI^"), "c");
    Capture(Frame("ECHO", "FOXTROT", "UI^"), "e");
    for (int ns = 0; ns < 8; ++ns) Capture(IFrame("ALPHA", "BRAVO", ns), std::string(125, char('a' + ns)));
    Capture(IFrame("ALPHA", "BRAVO", 0), std::string(150, 'x'));
    Capture(IFrame("ALPHA", "BRAVO", 1), std::string(50, 'y'));
    Capture(IFrame("ALPHA", "BRAVO", 1), std::string(50, 'y'));  // a repeat
    for (int ns = 0; ns < 4; ++ns) Capture(IFrame("BRAVO", "ALPHA", ns), std::string(75, char('0' + ns)));
    console.ClearCapture();
  }
};

TEST_F(SpyStatisticsTest, ExampleLinesOfOneSpy) {
  CaptureExample();
  table->WriteSpyLine(console.Out(), 3);
  EXPECT_EQ(
      console.MonitorLines(),
      (std::vector<std::string>{std::string(" 3.  1200/ 1250 Byte     10/   11/    0 Pakete   272809  ALPHA»BRAVO#"_cp),
                                "      300/  300 Byte      4/    4/    0 Pakete "}));
}

TEST_F(SpyStatisticsTest, ASpyWhosePartnerNeverAnsweredHasOneLine) {
  Capture(Frame("ALPHA", "BRAVO", "UI^"), "x");
  Capture(Frame("ALPHA", "BRAVO", "UI^"), "x");  // repeats only: gross grows, net stays
  console.ClearCapture();
  table->WriteSpyLine(console.Out(), 1);
  table->WriteSpyLine(console.Out(), 2);  // free: nothing
  table->WriteSpyLine(console.Out(), 0);  // outside the table: nothing
  EXPECT_EQ(console.MonitorLines(), (std::vector<std::string>{std::string(
                                        " 1.     1/    2 Byte      1/    2/    0 Pakete   272809  ALPHA»BRAVO#"_cp)}));
}

TEST(SpyLine, WideNumbersPushTheRestOfTheLine) {
  MemoryConsole console;
  console.Out().SelectMonitorWindow(0x0F);
  SpyEntry entry;
  entry.Clear();
  entry.key = 5;
  entry.callA = "A";
  entry.callB = "B";
  entry.direction[SpyEntry::kFromA].netBytes = 1234567;
  entry.direction[SpyEntry::kFromA].grossBytes = -1;
  entry.direction[SpyEntry::kFromA].lost = 100000;
  WriteSpyLine(console.Out(), 123, entry);
  EXPECT_EQ(console.MonitorLines(),
            (std::vector<std::string>{std::string("123. 1234567/   -1 Byte      0/    0/100000 Pakete   5  A»B#"_cp)}));
}

TEST_F(SpyStatisticsTest, NoSpyGivesTheHeadingAndAnEmptyLine) {
  table->WriteSpyStatistics(console.Out());
  EXPECT_EQ(console.MonitorLines(), (std::vector<std::string>{kHeading, ""}));
  EXPECT_TRUE(status.pauses.empty());
}

class SpyPagingTest : public CaptureRig {
 protected:
  SpyPagingTest() : CaptureRig(kSpySlotCount, 14) {}  // monitor height 10
};

TEST_F(SpyPagingTest, PausesAfterEveryEighthSpyAtMonitorHeightTen) {
  ASSERT_EQ(console.Out().MonitorHeight(), 10);
  for (int i = 0; i < 20; ++i) Capture(Frame("CALL" + std::to_string(i), "CQ", "UI^"), "x");
  console.ClearCapture();
  table->WriteSpyStatistics(console.Out());
  EXPECT_EQ(status.pauses, (std::vector<std::string>{"", ""}));
  // Heading + 8 spies before the first pause, heading + 8 more before the second.
  EXPECT_EQ(status.linesAtPause, (std::vector<std::size_t>{9, 18}));
  const std::vector<std::string> lines = console.MonitorLines();
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], kHeading);
  EXPECT_EQ(lines[9], kHeading);
  EXPECT_EQ(lines[18], kHeading);
  EXPECT_EQ(lines[19].substr(0, 4), "17. ");
  EXPECT_EQ(lines[23], "");
}

TEST_F(SpyStatisticsTest, CloseAllSpiesListsTheTableFirstWhenMessagesAreOn) {
  CaptureExample();
  table->CloseAllSpies();
  const std::vector<std::string> lines = console.MonitorLines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], kHeading);
  EXPECT_EQ(lines[3].substr(0, 4), " 3. ");
  EXPECT_EQ(lines[5], "");
}

TEST_F(SpyStatisticsTest, CloseAllSpiesListsNothingWhenSpyIsOff) {
  CaptureExample();
  settings.Spy = false;  // the S key switches it off, then closes
  table->CloseAllSpies();
  EXPECT_TRUE(console.MonitorLines().empty());
}

// ---- PID statistics ----

class PidStatisticsTest : public ::testing::Test {
 protected:
  PidStatisticsTest() { console.Out().SelectMonitorWindow(0x0F); }
  MemoryConsole console;
  PidCountArray counts{};
};

TEST_F(PidStatisticsTest, ExampleLine) {
  counts[0xCC] = 38;
  counts[0xF0] = 1520;
  counts[196] = 2;
  WritePidStatistics(console.Out(), counts);
  // PID order: 196 (" Typ:196"), 0xCC (IP), 0xF0 (Text).
  EXPECT_EQ(console.MonitorText(), "   Typ:196:2  IP:38  Text:1520\r\n");
}

TEST_F(PidStatisticsTest, NothingCountedGivesAnEmptyLine) {
  WritePidStatistics(console.Out(), counts);
  EXPECT_EQ(console.MonitorText(), "\r\n");
}

TEST_F(PidStatisticsTest, TheViewCopiesAnyCounterObject) {
  counts[0] = 4000000000u;  // every 32-bit count is written whole
  counts[0xCF] = 7;
  PidStatisticsView<PidCountArray> view(counts);
  PidStatistics& statistics = view;
  statistics.WritePidStatistics(console.Out());
  EXPECT_EQ(console.MonitorText(), "   Typ:0:4000000000  NetROM:7\r\n");
}

// Status page 3: the status area is 79 columns by 4 rows, cleared before.
class PidTableTest : public PidStatisticsTest {
 protected:
  PidTableTest() { console.Out().SelectStatusArea(0x70); }
  std::vector<std::string> Rows() { return console.RowTexts(22, 25); }
};

TEST_F(PidTableTest, LargeCountsStandWholeInAlignedColumnsWithNothingScrolledOut) {
  // Nine PIDs with ten-digit counts: as one wrapped line (185 characters) with its line
  // ends they would push the first row out of the area.
  for (unsigned pid : {0x01u, 0x08u, 0x10u, 0xBBu, 0xCCu, 0xCDu, 0xCEu, 0xCFu, 0xF0u}) counts[pid] = 4000000000u + pid;
  WritePidTable(console.Out(), counts, 79, 4);
  // Columns as wide as "BC-PacSat:4000000187" (20) and two blanks: three a row.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"   Typ:1:4000000001     AX-Segm:4000000008     Typ:16:4000000016",
                                              "  BC-PacSat:4000000187  IP:4000000204         ARP:4000000205",
                                              "  FlexNet:4000000206    NetROM:4000000207     Text:4000000240", ""}));
  EXPECT_EQ(console.Out().CursorRow(), 3);  // no line end after the last row
}

TEST_F(PidTableTest, WhatFindsNoRoomIsLeftOutAndSmallCountsTakeOneRow) {
  for (std::size_t pid = 0; pid < 40; ++pid) counts[pid] = 100000;
  WritePidTable(console.Out(), counts, 79, 4);
  // " Typ:10:100000" is 14 wide: four columns of 16 a row (a fifth would reach the last
  // column), 16 of the 40 shown.
  const auto rows = Rows();
  EXPECT_EQ(rows[0], "   Typ:0:100000    Typ:1:100000    Typ:2:100000    Typ:3:100000");
  EXPECT_EQ(rows[3], "   Typ:12:100000   Typ:13:100000   Typ:14:100000   Typ:15:100000");
  EXPECT_EQ(console.Out().CursorRow(), 4);

  console.Out().Clear();
  counts = {};
  counts[0xF0] = 1520;
  counts[0xCC] = 38;
  WritePidTable(console.Out(), counts, 79, 4);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"  IP:38      Text:1520", "", "", ""}));

  console.Out().Clear();
  counts = {};
  WritePidTable(console.Out(), counts, 79, 4);  // nothing counted: nothing written
  EXPECT_EQ(Rows(), (std::vector<std::string>{"", "", "", ""}));
}

}  // namespace
}  // namespace qw
