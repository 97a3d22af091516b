// The numbers of a text source's frame, read from the header texts.

#include "decode/MonitorHeader.h"

#include <gtest/gtest.h>

#include <string>

#include "decode/HeaderLine.h"

namespace qw {
namespace {

FrameRecord Parse(const std::string& header) {
  FrameRecord record;
  EXPECT_TRUE(ParseMonitorHeader(ShortText(header), record)) << header;
  return record;
}

TEST(HeaderNumbers, ControlTextsAsTheTerminalProgramsWriteThem) {
  struct Case {
    std::string control;
    bool known;
    Ax25FrameType type;
    bool modulo128;
    int nr, ns;
    bool pollFinal;
    Ax25Role role;
  };
  const Case cases[] = {
      {"I21^", true, Ax25FrameType::I, false, 2, 1, false, Ax25Role::Command},
      {"I12,40^", true, Ax25FrameType::I, true, 12, 40, false, Ax25Role::Command},
      {"I127,0-", true, Ax25FrameType::I, true, 127, 0, true, Ax25Role::Response},
      {"I07", true, Ax25FrameType::I, false, 0, 7, false, Ax25Role::Unknown},
      {"RR3v", true, Ax25FrameType::RR, false, 3, 0, false, Ax25Role::Response},
      {"REJ100+", true, Ax25FrameType::REJ, true, 100, 0, true, Ax25Role::Command},
      {"SABME+", true, Ax25FrameType::SABME, false, 0, 0, true, Ax25Role::Command},
      {"SABM^", true, Ax25FrameType::SABM, false, 0, 0, false, Ax25Role::Command},
      {"UA-", true, Ax25FrameType::UA, false, 0, 0, true, Ax25Role::Response},
      {"UI!", true, Ax25FrameType::UI, false, 0, 0, true, Ax25Role::Unknown},
      {"?1F^", true, Ax25FrameType::UnknownU, false, 0, 0, false, Ax25Role::Command},
      // Not a form the terminal programs write.
      {"I18^", false, Ax25FrameType::I, false, 0, 0, false, Ax25Role::Unknown},
      {"I2", false, Ax25FrameType::I, false, 0, 0, false, Ax25Role::Unknown},
      {"I1,200^", false, Ax25FrameType::I, false, 0, 0, false, Ax25Role::Unknown},
      {"RR", false, Ax25FrameType::RR, false, 0, 0, false, Ax25Role::Unknown},
      {"XYZ", false, Ax25FrameType::UI, false, 0, 0, false, Ax25Role::Unknown},
      {"", false, Ax25FrameType::UI, false, 0, 0, false, Ax25Role::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const FrameRecord record = Parse("fm DL1ABC to DB0XYZ ctl " + c.control + " - 12:00:00");
    EXPECT_EQ(record.controlKnown, c.known);
    EXPECT_EQ(record.controlLength, 0);
    if (!c.known) continue;
    EXPECT_EQ(record.type, c.type);
    EXPECT_EQ(record.modulo128, c.modulo128);
    EXPECT_EQ(record.nr, c.nr);
    EXPECT_EQ(record.ns, c.ns);
    EXPECT_EQ(record.pollFinal, c.pollFinal);
    EXPECT_EQ(record.role, c.role);
    EXPECT_EQ(record.destination.flag, c.role == Ax25Role::Command);
    EXPECT_EQ(record.source.flag, c.role == Ax25Role::Response);
  }
}

TEST(HeaderNumbers, AddressesFromTheCalls) {
  const FrameRecord record = Parse("2:fm DL1ABC-7 to APRS via DB0AAA,WIDE1-1* WIDE2-2 ctl UI^ pid F0 [DAMA]");
  ASSERT_TRUE(record.addressesKnown);
  EXPECT_EQ(record.source.Call(), "DL1ABC");
  EXPECT_EQ(record.source.ssid, 7);
  EXPECT_EQ(record.destination.Call(), "APRS");
  ASSERT_EQ(record.digipeaterCount, 3);
  EXPECT_EQ(record.digipeaters[1].Call(), "WIDE1");
  EXPECT_EQ(record.digipeaters[1].ssid, 1);
  // Every digipeater up to the last one marked has repeated the frame.
  EXPECT_TRUE(record.digipeaters[0].flag);
  EXPECT_TRUE(record.digipeaters[1].flag);
  EXPECT_FALSE(record.digipeaters[2].flag);
  EXPECT_TRUE(record.controlKnown);  // the DAMA "D" is no part of the control text
  EXPECT_EQ(ShownControlText(record).View(), "UI^D");

  // Calls that are no AX.25 address leave the addresses unknown; the texts are as ever.
  for (const char* header : {"fm A-99 to B ctl UI", "fm DL1ABCDE to B ctl UI", "fm A to B via ? ctl UI",
                             "fm A to B via 1 2 3 4 5 6 7 8 9 ctl UI", "fm  to B ctl UI"}) {
    SCOPED_TRACE(header);
    const FrameRecord odd = Parse(header);
    EXPECT_FALSE(odd.addressesKnown);
    EXPECT_EQ(odd.digipeaterCount, 0);
  }
}

}  // namespace
}  // namespace qw
