#include "decode/MonitorHeader.h"

#include <gtest/gtest.h>

#include <string>

#include "decode/HeaderLine.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

struct HeaderCase {
  std::string header;
  bool accepted;
  int port;
  std::string fromCall;
  std::string toCall;
  std::string viaList;
  std::string controlText;  // as the header line shows it (with the marks)
  std::string trailer;
  bool dama;
  int pid;
  int infoLength;
  std::string headerLine;  // empty: not checked
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << '"' << c.header << '"'; }

class MonitorHeaderTable : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(MonitorHeaderTable, ParsesIntoTheRecordAndFormatsTheLine) {
  const HeaderCase& c = GetParam();
  FrameRecord record;
  ASSERT_EQ(ParseMonitorHeader(ShortText(c.header), record), c.accepted);
  if (!c.accepted) return;
  EXPECT_EQ(record.port, c.port);
  EXPECT_EQ(record.fromCall.View(), c.fromCall);
  EXPECT_EQ(record.toCall.View(), c.toCall);
  EXPECT_EQ(record.viaList.View(), c.viaList);
  EXPECT_EQ(ShownControlText(record).View(), c.controlText);
  EXPECT_EQ(record.trailer.View(), c.trailer);
  EXPECT_EQ(record.dama, c.dama);
  EXPECT_EQ(record.pid, c.pid);
  if (!c.headerLine.empty()) {
    EXPECT_EQ(FormatHeaderLine(record, c.infoLength).View(), c.headerLine);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Headers, MonitorHeaderTable, ::testing::Values(
    // header, accepted, port, from, to, via, control, trailer, dama, pid, infoLength, header line
    HeaderCase{"2:fm SRC1 to DST-2 via DIGI* ctl I21^ pid F0 - 12:34:56", true, 2, "SRC1", "DST-2", "DIGI*", "I21^",
               "12:34:56", false, 0xF0, 20, std::string("░░AX25░2░SRC1»DST-2 (DIGI*) I21^ Text  12:34:56 Len:20"_cp)},
    HeaderCase{"fm A to B ctl UA", true, 1, "A", "B", "", "UA", "", false, NoPid, 0,
               std::string("░░AX25░A»B UA   Len:0"_cp)},
    HeaderCase{"0:fm A to B ctl UI pid F0", true, 0, "A", "B", "", "UI", "", false, 0xF0, 3,
               std::string("░░AX25░A»B UI Text   Len:3"_cp)},
    HeaderCase{"A:fm A to B ctl UI pid F0", true, 1, "A", "B", "", "UI", "", false, 0xF0, 0, ""},
    HeaderCase{"9:fm A to B ctl UI pid F0", true, 9, "A", "B", "", "UI", "", false, 0xF0, 1,
               std::string("░░AX25░9░A»B UI Text   Len:1"_cp)},
    HeaderCase{"fm A to B ctl UI pid cf", true, 1, "A", "B", "", "UI", "", false, 0xCF, 0,
               std::string("░░AX25░A»B UI NetROM   Len:0"_cp)},
    HeaderCase{"fm A to B ctl UI pid C4", true, 1, "A", "B", "", "UI", "", false, 196, 0,
               std::string("░░AX25░A»B UI  Typ:196   Len:0"_cp)},
    HeaderCase{"fm A to B ctl I00^ pid F0 [DAMA]", true, 1, "A", "B", "", "I00^D", "", true, 0xF0, 0, ""},
    HeaderCase{"fm A to B ctl I00^ [DAMA] pid F0", true, 1, "A", "B", "", "I00^ D", "", true, 0xF0, 0, ""},
    HeaderCase{"fm A to B [DAMA] ctl RR1 - 10:00", true, 1, "A", "B ", "", "RR1D", "10:00", true, NoPid, 0, ""},
    HeaderCase{"fm A to QST-1 ctl UI pid F0", true, 1, "A", "QST-1", "", "UI-pidConv", "", false, 0xBB, 5,
               std::string("░░AX25░A»QST-1 UI-pidConv BC-PacSat   Len:5"_cp)},
    HeaderCase{"fm A to QST-1 ctl UI^ pid F0", true, 1, "A", "QST-1", "", "UI^-pidConv", "", false, 0xBB, 0, ""},
    HeaderCase{"fm A to QST-1 ctl I00^ pid F0", true, 1, "A", "QST-1", "", "I00^", "", false, 0xF0, 0, ""},
    HeaderCase{"fm A to QST-1 ctl UI pid BB", true, 1, "A", "QST-1", "", "UI", "", false, 0xBB, 0, ""},
    HeaderCase{"fm A to QST-2 ctl UI pid F0", true, 1, "A", "QST-2", "", "UI", "", false, 0xF0, 0, ""},
    HeaderCase{"fm to B ctl UI", false, 0, "", "", "", "", "", false, 0, 0, ""},
    HeaderCase{"fm A ctl UI pid F0", false, 0, "", "", "", "", "", false, 0, 0, ""},
    HeaderCase{"", false, 0, "", "", "", "", "", false, 0, 0, ""},
    HeaderCase{"10:fm A to B ctl UI pid F0", true, 1, "fm A", "B", "", "UI", "", false, 0xF0, 0, ""},
    HeaderCase{"fm A to B ctl RR3v - 10:00", true, 1, "A", "B", "", "RR3v", "10:00", false, NoPid, 0,
               std::string("░░AX25░A»B RR3v  10:00 Len:0"_cp)},
    HeaderCase{"fm A to B via C D* ctl I10 pid CC - 1 - 2", true, 1, "A", "B", "C D*", "I10", "1 - 2", false, 0xCC, 44,
               std::string("░░AX25░A»B (C D*) I10 IP  1 - 2 Len:44"_cp)},
    // Trailing control characters leave the calls, not the control text or the trailer.
    HeaderCase{"fm A\x01 to B\r via D\r ctl UA\r\n", true, 1, "A", "B", "D\r", "UA\r\n", "", false, NoPid, 0, ""},
    HeaderCase{"fm A to B ctl I00 pid F0 - 12:00\r\n", true, 1, "A", "B", "", "I00", "12:00\r\n", false, 0xF0, 0, ""},
    // Without " ctl " the header still parses, into odd texts.
    HeaderCase{"fm A to B", true, 1, "A", "", "", " to B", "", false, NoPid, 0, ""},
    // The PID pair is not validated; a digit missing at the end counts as 0.
    HeaderCase{"fm A to B ctl UI pid ZZ", true, 1, "A", "B", "", "UI", "", false, 595, 0,
               std::string("░░AX25░A»B UI  Typ:595   Len:0"_cp)},
    HeaderCase{"fm A to B ctl UI pid F", true, 1, "A", "B", "", "UI", "", false, 0xF0, 0, ""}));
// clang-format on

TEST(MonitorHeader, OverwritesEveryFieldOfAReusedRecord) {
  FrameRecord record;
  ASSERT_TRUE(ParseMonitorHeader("3:fm X to Y via Z ctl I00 [DAMA] pid CC - 11:11", record));
  ASSERT_TRUE(record.dama);
  ASSERT_TRUE(ParseMonitorHeader("fm A to B ctl UA", record));
  EXPECT_EQ(record.port, 1);
  EXPECT_EQ(record.fromCall, "A");
  EXPECT_EQ(record.toCall, "B");
  EXPECT_TRUE(record.viaList.Empty());
  EXPECT_EQ(record.controlText, "UA");
  EXPECT_TRUE(record.trailer.Empty());
  EXPECT_FALSE(record.dama);
  EXPECT_EQ(record.pid, NoPid);
}

TEST(MonitorHeader, WorkedExampleHeaderLineBytes) {
  FrameRecord record;
  ASSERT_TRUE(ParseMonitorHeader("2:fm SRC1 to DST-2 via DIGI* ctl I21^ pid F0 - 12:34:56", record));
  const std::string expected =
      "\xB0\xB0"
      "AX25\xB0"
      "2\xB0"
      "SRC1\xAF"
      "DST-2 (DIGI*) I21^ Text  12:34:56 Len:20";
  EXPECT_EQ(std::string(FormatHeaderLine(record, 20).View()), expected);
}

TEST(MonitorHeader, LongTextsAreCutAt255Bytes) {
  FrameRecord record;
  const std::string trailer(300, 't');
  ASSERT_TRUE(ParseMonitorHeader(ShortText("fm A to B ctl I00 [DAMA] - " + trailer), record));
  // The header itself holds 255 bytes, 27 of them before the trailer.
  EXPECT_EQ(record.trailer.Length(), 255u - 27u);
  EXPECT_EQ(ShownControlText(record), "I00 D");
  ShortText line = FormatHeaderLine(record, 65535);
  EXPECT_EQ(line.Length(), ShortText::kCapacity);

  ShortText fullControl("fm A to B ctl ");
  while (!fullControl.Full()) fullControl.Append('c');
  ASSERT_TRUE(ParseMonitorHeader(fullControl, record));
  EXPECT_EQ(record.controlText.Length(), 255u - 14u);
}

}  // namespace
}  // namespace qw
