#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ax25/Ax25Frame.h"
#include "ax25/RawFrame.h"
#include "decode/FrameRecord.h"
#include "decode/MonitorHeader.h"
#include "testsupport/Ax25FrameSpec.h"

namespace qw {
namespace {

using test::Build;
using test::FrameSpec;

constexpr LocalTime kNoon{2024, 5, 1, 12, 34, 56};

// The monitor header of a raw frame, as its record builds it (no port prefix).
ShortText FormatMonitorHeader(const Ax25Frame& frame, const LocalTime& received) {
  FrameRecord record;
  FillFrameRecord(frame, received, 0, record);
  return record.Header();
}

TEST(Ax25HeaderTest, FormatsTheTerminalHeader) {
  struct Case {
    FrameSpec spec;
    std::string expected;
  };
  const Case cases[] = {
      {{.via = {"DB0AAA*", "DB0BBB"}, .type = Ax25FrameType::I, .nr = 2, .ns = 1, .pid = 0xF0},
       "fm DL1ABC to DB0XYZ-2 via DB0AAA* DB0BBB ctl I21^ pid F0 - 12:34:56"},
      {{.via = {"DB0AAA*", "DB0BBB*"}, .type = Ax25FrameType::UI, .pid = 0xCF},
       "fm DL1ABC to DB0XYZ-2 via DB0AAA* DB0BBB* ctl UI^ pid CF - 12:34:56"},
      {{.type = Ax25FrameType::RR, .role = Ax25Role::Response, .nr = 3}, "fm DL1ABC to DB0XYZ-2 ctl RR3v - 12:34:56"},
      {{.type = Ax25FrameType::UA, .role = Ax25Role::Response, .pollFinal = true},
       "fm DL1ABC to DB0XYZ-2 ctl UA- - 12:34:56"},
      {{.type = Ax25FrameType::SABME, .pollFinal = true}, "fm DL1ABC to DB0XYZ-2 ctl SABME+ - 12:34:56"},
      {{.type = Ax25FrameType::I, .modulo128 = true, .nr = 27, .ns = 100, .pid = 0x08},
       "fm DL1ABC to DB0XYZ-2 ctl I27,100^ pid 08 - 12:34:56"},
      {{.source = "DB0ABC-15", .destination = "QST", .type = Ax25FrameType::DISC, .role = Ax25Role::Unknown},
       "fm DB0ABC-15 to QST ctl DISC - 12:34:56"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMonitorHeader(Build(c.spec), kNoon).View(), c.expected);

  EXPECT_EQ(FormatMonitorHeader(Build({}), LocalTime{2024, 1, 1, 0, 5, 9}).View(),
            "fm DL1ABC to DB0XYZ-2 ctl UI^ - 00:05:09");
}

// Encode, decode, format, and parse the header back as the monitor does: every field
// arrives as it was built.
TEST(Ax25HeaderTest, RoundTripThroughTheMonitorHeaderParser) {
  struct Case {
    FrameSpec spec;
    std::string_view via;      // expected viaList
    std::string_view control;  // expected controlText
  };
  const Case cases[] = {
      {{.via = {"DB0AAA*", "DB0BBB"}, .type = Ax25FrameType::I, .nr = 2, .ns = 1, .pid = 0xF0, .info = "hello\r"},
       "DB0AAA* DB0BBB",
       "I21^"},
      {{.type = Ax25FrameType::I, .pollFinal = true, .nr = 7, .ns = 0, .pid = 0xCC, .info = "x"}, "", "I70+"},
      {{.type = Ax25FrameType::RR, .role = Ax25Role::Response, .nr = 5}, "", "RR5v"},
      {{.type = Ax25FrameType::RNR, .role = Ax25Role::Response, .pollFinal = true, .nr = 1}, "", "RNR1-"},
      {{.type = Ax25FrameType::REJ, .pollFinal = true, .nr = 4}, "", "REJ4+"},
      {{.type = Ax25FrameType::SREJ, .role = Ax25Role::Response, .nr = 6}, "", "SREJ6v"},
      {{.via = {"DIGI1*"}, .type = Ax25FrameType::SABM, .pollFinal = true}, "DIGI1*", "SABM+"},
      {{.type = Ax25FrameType::SABME, .pollFinal = true}, "", "SABME+"},
      {{.type = Ax25FrameType::DISC, .pollFinal = true}, "", "DISC+"},
      {{.type = Ax25FrameType::DM, .role = Ax25Role::Response, .pollFinal = true}, "", "DM-"},
      {{.type = Ax25FrameType::UA, .role = Ax25Role::Response}, "", "UAv"},
      {{.type = Ax25FrameType::FRMR, .role = Ax25Role::Response, .info = "\x01\x02\x03"}, "", "FRMRv"},
      {{.destination = "QST-1", .type = Ax25FrameType::UI, .pid = 0xBB, .info = "bc"}, "", "UI^"},
      {{.type = Ax25FrameType::XID, .info = "\x82\x80"}, "", "XID^"},
      {{.type = Ax25FrameType::TEST, .pollFinal = true, .info = "ping"}, "", "TEST+"},
      {{.type = Ax25FrameType::I, .modulo128 = true, .nr = 127, .ns = 64, .pid = 0xF0, .info = "z"}, "", "I127,64^"},
      {{.type = Ax25FrameType::RR, .role = Ax25Role::Response, .pollFinal = true, .modulo128 = true, .nr = 99},
       "",
       "RR99-"},
      {{.via = {"A1*", "A2*", "A3*", "A4*", "A5*", "A6*", "A7*", "A8"}, .type = Ax25FrameType::UI, .pid = 0xF0},
       "A1* A2* A3* A4* A5* A6* A7* A8",
       "UI^"},
  };
  for (const Case& c : cases) {
    const Ax25Frame built = Build(c.spec);
    std::array<std::uint8_t, 400> buffer{};
    const std::size_t length = EncodeAx25Frame(built, buffer);
    ASSERT_GT(length, 0u) << c.control;

    Ax25Frame decoded;
    ASSERT_EQ(DecodeAx25Frame(ByteView(buffer.data(), length), built.modulo128, decoded), Ax25DecodeResult::Ok)
        << c.control;
    EXPECT_EQ(decoded.type, built.type) << c.control;
    EXPECT_EQ(decoded.destination, built.destination) << c.control;
    EXPECT_EQ(decoded.source, built.source) << c.control;
    EXPECT_EQ(decoded.digipeaterCount, built.digipeaterCount) << c.control;
    EXPECT_EQ(decoded.info.Chars(), c.spec.info) << c.control;

    FrameRecord record;
    ASSERT_TRUE(ParseMonitorHeader(FormatMonitorHeader(decoded, kNoon), record)) << c.control;
    EXPECT_EQ(record.fromCall.View(), c.spec.source);
    EXPECT_EQ(record.toCall.View(), c.spec.destination);
    EXPECT_EQ(record.viaList.View(), c.via);
    EXPECT_EQ(record.controlText.View(), c.control);
    EXPECT_EQ(record.pid, built.HasPid() ? built.pid : NoPid) << c.control;
    EXPECT_EQ(record.trailer.View(), "12:34:56");
    EXPECT_EQ(record.port, 1);
    EXPECT_FALSE(record.dama);
  }
}

}  // namespace
}  // namespace qw
