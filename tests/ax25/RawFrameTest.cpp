// The record of a raw frame: its header fields are what ParseMonitorHeader makes of the
// header text the record builds, and its numbers are the frame's own.

#include "ax25/RawFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "decode/HeaderLine.h"
#include "decode/MonitorHeader.h"
#include "demo/DemoScene.h"
#include "testsupport/Ax25FrameSpec.h"
#include "testsupport/LocalReception.h"

namespace qw {
namespace {

using test::Build;
using test::FrameSpec;

const ReceptionTime kNoon = LocalReception(LocalTime{2024, 5, 1, 12, 34, 56});

// The header fields of two records, the texts and the numbers a header text carries.
void ExpectSameHeaderFields(const FrameRecord& raw, const FrameRecord& parsed) {
  EXPECT_EQ(raw.port, parsed.port);
  EXPECT_EQ(raw.toCall.View(), parsed.toCall.View());
  EXPECT_EQ(raw.fromCall.View(), parsed.fromCall.View());
  EXPECT_EQ(raw.viaList.View(), parsed.viaList.View());
  EXPECT_EQ(raw.controlText.View(), parsed.controlText.View());
  EXPECT_EQ(raw.trailer.View(), parsed.trailer.View());
  EXPECT_EQ(raw.dama, parsed.dama);
  EXPECT_EQ(raw.pid, parsed.pid);
  EXPECT_EQ(raw.pidConverted, parsed.pidConverted);
  EXPECT_TRUE(parsed.addressesKnown);
  EXPECT_EQ(raw.source.Call(), parsed.source.Call());
  EXPECT_EQ(raw.source.ssid, parsed.source.ssid);
  EXPECT_EQ(raw.destination.Call(), parsed.destination.Call());
  EXPECT_EQ(raw.destination.ssid, parsed.destination.ssid);
  ASSERT_EQ(raw.digipeaterCount, parsed.digipeaterCount);
  for (std::size_t i = 0; i < raw.digipeaterCount; ++i) {
    EXPECT_EQ(raw.digipeaters[i].Call(), parsed.digipeaters[i].Call());
    EXPECT_EQ(raw.digipeaters[i].ssid, parsed.digipeaters[i].ssid);
    EXPECT_EQ(raw.digipeaters[i].flag, parsed.digipeaters[i].flag);
  }
  EXPECT_TRUE(parsed.controlKnown);
  EXPECT_EQ(raw.type, parsed.type);
  EXPECT_EQ(raw.ns, parsed.ns);
  EXPECT_EQ(raw.role, parsed.role);
  EXPECT_EQ(raw.pollFinal, parsed.pollFinal);
  if (raw.type == Ax25FrameType::I) {
    EXPECT_EQ(raw.modulo128, parsed.modulo128);
    EXPECT_EQ(raw.nr, parsed.nr);
  }
}

FrameRecord Parsed(const FrameRecord& record) {
  FrameRecord parsed;
  EXPECT_TRUE(ParseMonitorHeader(record.Header(), parsed)) << record.Header().View();
  return parsed;
}

TEST(RawFrameRecord, HeaderTextAndFieldsAgree) {
  struct Case {
    FrameSpec spec;
    std::uint8_t kissPort;
    std::string header;
  };
  const Case cases[] = {
      {{.via = {"DB0AAA*", "DB0BBB"}, .type = Ax25FrameType::I, .nr = 2, .ns = 1, .pid = 0xF0, .info = "hi"},
       0,
       "fm DL1ABC to DB0XYZ-2 via DB0AAA* DB0BBB ctl I21^ pid F0 - 12:34:56"},
      {{.type = Ax25FrameType::I,
        .role = Ax25Role::Response,
        .pollFinal = true,
        .modulo128 = true,
        .nr = 12,
        .ns = 40,
        .pid = 0xF0,
        .info = "a"},
       2,
       "3:fm DL1ABC to DB0XYZ-2 ctl I12,40- pid F0 - 12:34:56"},
      {{.type = Ax25FrameType::RR, .role = Ax25Role::Response, .nr = 3},
       12,
       "9:fm DL1ABC to DB0XYZ-2 ctl RR3v - 12:34:56"},
      {{.type = Ax25FrameType::SABME, .pollFinal = true}, 0, "fm DL1ABC to DB0XYZ-2 ctl SABME+ - 12:34:56"},
      // DAMA: the mark before the trailer; without a PID its blank stays in the control text.
      {{.type = Ax25FrameType::I, .ns = 5, .pid = 0xCF, .dama = true},
       0,
       "fm DL1ABC to DB0XYZ-2 ctl I05^ pid CF [DAMA] - 12:34:56"},
      {{.type = Ax25FrameType::RR, .nr = 4, .dama = true}, 0, "fm DL1ABC to DB0XYZ-2 ctl RR4^ [DAMA] - 12:34:56"},
      // A PACSAT broadcast relayed with PID F0: the header keeps F0, the record has BB.
      {{.destination = "QST-1", .pid = 0xF0, .info = "x"}, 0, "fm DL1ABC to QST-1 ctl UI^ pid F0 - 12:34:56"},
      {{.destination = "QST-1", .pid = 0xF0, .dama = true}, 0, "fm DL1ABC to QST-1 ctl UI^ pid F0 [DAMA] - 12:34:56"},
      {{.role = Ax25Role::Unknown, .pid = 0xCC}, 1, "2:fm DL1ABC to DB0XYZ-2 ctl UI pid CC - 12:34:56"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const Ax25Frame frame = Build(c.spec);
    std::array<std::uint8_t, FrameRecord::kMaxRaw> raw{};
    const std::size_t length = EncodeAx25Frame(frame, raw);
    ASSERT_GT(length, 0u);
    FrameRecord record;
    ASSERT_EQ(RawToFrameRecord(ByteView(raw.data(), length), c.spec.modulo128, kNoon, record, c.kissPort),
              Ax25DecodeResult::Ok);
    EXPECT_EQ(record.Header().View(), c.header);
    ExpectSameHeaderFields(record, Parsed(record));
    EXPECT_FALSE(record.fromHeaderText);
    EXPECT_EQ(record.Raw().Chars(), ByteView(raw.data(), length).Chars());
    EXPECT_EQ(record.Info().Chars(), c.spec.info);
    EXPECT_EQ(record.received, kNoon);
  }
}

TEST(RawFrameRecord, NumbersAndControlBytesAreTheFramesOwn) {
  const Ax25Frame frame = Build({.via = {"DB0AAA*"},
                                 .type = Ax25FrameType::I,
                                 .role = Ax25Role::Command,
                                 .modulo128 = true,
                                 .nr = 13,
                                 .ns = 43,
                                 .pid = 0xF0,
                                 .info = "d"});
  std::array<std::uint8_t, FrameRecord::kMaxRaw> raw{};
  const std::size_t length = EncodeAx25Frame(frame, raw);
  FrameRecord record;
  ASSERT_EQ(RawToFrameRecord(ByteView(raw.data(), length), true, kNoon, record), Ax25DecodeResult::Ok);
  EXPECT_TRUE(record.addressesKnown);
  EXPECT_EQ(record.source.Call(), "DL1ABC");
  EXPECT_EQ(record.destination.Call(), "DB0XYZ");
  EXPECT_EQ(record.destination.ssid, 2);
  ASSERT_EQ(record.digipeaterCount, 1);
  EXPECT_TRUE(record.digipeaters[0].flag);
  EXPECT_TRUE(record.controlKnown);
  EXPECT_EQ(record.type, Ax25FrameType::I);
  EXPECT_TRUE(record.modulo128);
  EXPECT_EQ(record.nr, 13);
  EXPECT_EQ(record.ns, 43);
  EXPECT_EQ(record.role, Ax25Role::Command);
  EXPECT_FALSE(record.pollFinal);
  // Three addresses, then the two control bytes: N(S) << 1, and N(R) << 1.
  ASSERT_EQ(record.controlLength, 2);
  EXPECT_EQ(record.control[0], 43 << 1);
  EXPECT_EQ(record.control[1], 13 << 1);
  EXPECT_EQ(record.control[0], raw[21]);
}

TEST(RawFrameRecord, DamaOnlyWhereTheOtherReservedBitIsSet) {
  // The reserved bits of the source, destination and digipeater SSID bytes (bit 6 high,
  // bit 5 low), the DAMA mark and the mark of bits AX.25 does not set so.
  struct Case {
    std::uint8_t source, destination, digipeater;
    bool dama, off;
    std::string_view control;
  };
  const Case cases[] = {
      {3, 3, 3, false, false, "UI^"}, {2, 3, 3, true, false, "UI^D"},  // a DAMA master
      {0, 0, 3, false, true, "UI^"},                                   // a satellite's stack: both bits clear, no DAMA
      {1, 3, 3, false, true, "UI^"},                                   // bit 6 clear, bit 5 set
      {3, 2, 3, false, true, "UI^"},                                   // the destination's bit 5 means nothing
      {3, 3, 0, false, true, "UI^"},
  };
  for (const Case& c : cases) {
    Ax25Frame frame = Build({.via = {"DB0AAA"}, .pid = 0xCC, .info = "E"});
    frame.source.reserved = c.source;
    frame.destination.reserved = c.destination;
    frame.digipeaters[0].reserved = c.digipeater;
    std::array<std::uint8_t, FrameRecord::kMaxRaw> raw{};
    const std::size_t length = EncodeAx25Frame(frame, raw);
    FrameRecord record;
    ASSERT_EQ(RawToFrameRecord(ByteView(raw.data(), length), false, kNoon, record), Ax25DecodeResult::Ok);
    SCOPED_TRACE(std::string(record.Header().View()));
    EXPECT_EQ(record.dama, c.dama);
    EXPECT_EQ(record.reservedBitsOff, c.off);
    EXPECT_EQ(ShownControlText(record).View(), c.control);
  }
}

// Every frame of the demo scene: the record straight from the frame equals the record
// the monitor made before from the header text.
TEST(RawFrameRecord, EveryDemoFrameAgreesWithItsParsedHeader) {
  const DemoScript scene = BuildDemoScene();
  for (const DemoScript::Entry& entry : scene.Entries()) {
    FrameRecord record;
    ASSERT_EQ(RawToFrameRecord(ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128, kNoon, record),
              Ax25DecodeResult::Ok);
    SCOPED_TRACE(std::string(record.Header().View()));
    ExpectSameHeaderFields(record, Parsed(record));
  }
}

}  // namespace
}  // namespace qw
