// The modulus of connected-mode links as the raw-frame sources learn it from SABME,
// SABM, DISC and DM: the frames of a session through the one formatter, the table's
// bound, and whole sessions through the pcap and KISS sources.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ax25/Ax25Frame.h"
#include "ax25/LinkModulusTable.h"
#include "ax25/RawFrame.h"
#include "decode/FrameRecord.h"
#include "monitor/SourceSpec.h"
#include "serve/PcapWriter.h"
#include "sources/KissSource.h"
#include "sources/KissTcpLink.h"
#include "testsupport/KissTestSupport.h"
#include "testsupport/LocalReception.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

constexpr LocalTime kReceived{2024, 5, 1, 12, 34, 56};
constexpr std::string_view kA = "DL1ABC";
constexpr std::string_view kB = "DB0XYZ-2";

// One frame as its sender puts it on the air: I and S frames with the control field of
// `modulo128`, I frames with PID F0 and "data".
struct Sent {
  std::string_view from = kA;
  std::string_view to = kB;
  Ax25FrameType type = Ax25FrameType::I;
  bool modulo128 = false;
  std::uint8_t nr = 0, ns = 0;
  Ax25Role role = Ax25Role::Command;
  bool pollFinal = false;
  std::vector<std::string_view> via = {};  // "DIGI*" for a repeated one
  std::uint8_t sourceReserved = 3;         // bit 5 clear: a DAMA master
  std::size_t cut = 0;                     // bytes taken off the end
};

Bytes Encode(const Sent& sent) {
  Ax25Frame frame;
  EXPECT_TRUE(ParseAx25Address(sent.from, frame.source));
  EXPECT_TRUE(ParseAx25Address(sent.to, frame.destination));
  for (std::string_view digi : sent.via) {
    const bool repeated = digi.ends_with('*');
    Ax25Address& address = frame.digipeaters[frame.digipeaterCount++];
    EXPECT_TRUE(ParseAx25Address(repeated ? digi.substr(0, digi.size() - 1) : digi, address));
    address.flag = repeated;
  }
  frame.source.reserved = sent.sourceReserved;
  frame.SetRole(sent.role);
  frame.type = sent.type;
  frame.modulo128 = sent.modulo128;
  frame.nr = sent.nr;
  frame.ns = sent.ns;
  frame.pollFinal = sent.pollFinal;
  if (frame.HasPid()) {
    frame.pid = 0xF0;
    frame.info = ByteView(std::string_view("data"));
  }
  std::array<std::uint8_t, 600> buffer{};
  const std::size_t length = EncodeAx25Frame(frame, buffer);
  EXPECT_GT(length, sent.cut);
  return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length - sent.cut));
}

// The frames of a set-up, shown as the terminal header without its time.
const Sent kSabme{.type = Ax25FrameType::SABME, .pollFinal = true};
const std::string kSabmeShown = "fm DL1ABC to DB0XYZ-2 ctl SABME+";
const Sent kUa{.from = kB, .to = kA, .type = Ax25FrameType::UA, .role = Ax25Role::Response, .pollFinal = true};
const std::string kUaShown = "fm DB0XYZ-2 to DL1ABC ctl UA-";

struct Step {
  Sent sent;
  std::string shown;  // empty: the frame is refused
  Ax25DecodeResult result = Ax25DecodeResult::Ok;
};

struct SessionCase {
  const char* name;
  std::vector<Step> steps;
};

class LinkSessions : public ::testing::TestWithParam<SessionCase> {};

TEST_P(LinkSessions, ShowEachFrameWithTheModulusOfItsLink) {
  LinkModulusTable links;
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    const Step& step = GetParam().steps[i];
    const Bytes raw = Encode(step.sent);
    FrameRecord frame;
    const Ax25DecodeResult result = RawToFrameRecord(View(raw), links, LocalReception(kReceived), frame);
    ASSERT_EQ(result, step.result) << "step " << i << ": " << Ax25DecodeResultName(result);
    if (result != Ax25DecodeResult::Ok) continue;
    EXPECT_EQ(frame.Header().View(), step.shown + " - 12:34:56") << "step " << i;
    if (step.sent.type == Ax25FrameType::I) {
      EXPECT_EQ(frame.Info().Chars(), "data") << "step " << i;
    }
  }
}

using T = Ax25FrameType;

INSTANTIATE_TEST_SUITE_P(
    RawFrames, LinkSessions,
    ::testing::Values(
        SessionCase{"SabmeThenModulo128NumbersBothWays",
                    {{kSabme, kSabmeShown},
                     {kUa, kUaShown},
                     {{.modulo128 = true, .nr = 27, .ns = 100}, "fm DL1ABC to DB0XYZ-2 ctl I27,100^ pid F0"},
                     {{.from = kB, .to = kA, .type = T::RR, .modulo128 = true, .nr = 101, .role = Ax25Role::Response},
                      "fm DB0XYZ-2 to DL1ABC ctl RR101v"},
                     {{.from = kB, .to = kA, .modulo128 = true, .nr = 101, .ns = 127, .pollFinal = true},
                      "fm DB0XYZ-2 to DL1ABC ctl I101,127+ pid F0"},
                     {{.type = T::REJ, .modulo128 = true, .nr = 0, .role = Ax25Role::Response, .pollFinal = true},
                      "fm DL1ABC to DB0XYZ-2 ctl REJ0-"}}},
        SessionCase{"SetUpFromTheOtherSide",
                    {{{.from = kB, .to = kA, .type = T::SABME}, "fm DB0XYZ-2 to DL1ABC ctl SABME^"},
                     {{.modulo128 = true, .nr = 9, .ns = 64}, "fm DL1ABC to DB0XYZ-2 ctl I9,64^ pid F0"}}},
        SessionCase{"TheDigipeaterPathDoesNotMatter",
                    {{{.type = T::SABME, .via = {"DB0AAA"}}, "fm DL1ABC to DB0XYZ-2 via DB0AAA ctl SABME^"},
                     {{.from = kB, .to = kA, .modulo128 = true, .nr = 3, .ns = 120, .via = {"DB0BBB*", "WIDE1"}},
                      "fm DB0XYZ-2 to DL1ABC via DB0BBB* WIDE1 ctl I3,120^ pid F0"}}},
        SessionCase{"FramesOfADamaMasterBelongToTheSamePair",
                    {{kSabme, kSabmeShown},
                     {{.from = kB, .to = kA, .modulo128 = true, .nr = 1, .ns = 77, .sourceReserved = 2},
                      "fm DB0XYZ-2 to DL1ABC ctl I1,77^ pid F0 [DAMA]"}}},
        SessionCase{"SabmSwitchesBackToModulo8",
                    {{kSabme, kSabmeShown},
                     {{.modulo128 = true, .nr = 10, .ns = 20}, "fm DL1ABC to DB0XYZ-2 ctl I10,20^ pid F0"},
                     {{.from = kB, .to = kA, .type = T::SABM}, "fm DB0XYZ-2 to DL1ABC ctl SABM^"},
                     {kUa, kUaShown},
                     {{.nr = 2, .ns = 1}, "fm DL1ABC to DB0XYZ-2 ctl I21^ pid F0"},
                     {{.type = T::RR, .nr = 7}, "fm DL1ABC to DB0XYZ-2 ctl RR7^"}}},
        SessionCase{"DiscForgetsThePair",
                    {{kSabme, kSabmeShown},
                     {{.type = T::DISC, .pollFinal = true}, "fm DL1ABC to DB0XYZ-2 ctl DISC+"},
                     {kUa, kUaShown},
                     {{.nr = 5, .ns = 6}, "fm DL1ABC to DB0XYZ-2 ctl I56^ pid F0"}}},
        SessionCase{"DmForgetsThePair",
                    {{kSabme, kSabmeShown},
                     {{.from = kB, .to = kA, .type = T::DM, .role = Ax25Role::Response, .pollFinal = true},
                      "fm DB0XYZ-2 to DL1ABC ctl DM-"},
                     {{.type = T::RR, .nr = 3}, "fm DL1ABC to DB0XYZ-2 ctl RR3^"}}},
        SessionCase{"AnotherSsidIsAnotherPair",
                    {{kSabme, kSabmeShown},
                     {{.from = "DL1ABC-1", .nr = 4, .ns = 3}, "fm DL1ABC-1 to DB0XYZ-2 ctl I43^ pid F0"},
                     {{.to = "DB0XYZ", .nr = 4, .ns = 3}, "fm DL1ABC to DB0XYZ ctl I43^ pid F0"}}},
        SessionCase{"UnnumberedFramesAreTheSameInBoth",
                    {{kSabme, kSabmeShown},
                     {{.type = T::UI}, "fm DL1ABC to DB0XYZ-2 ctl UI^ pid F0"},
                     {{.type = T::TEST}, "fm DL1ABC to DB0XYZ-2 ctl TEST^"}}},
        SessionCase{"AnIFrameWithoutPidOnAModulo128LinkIsRefused",
                    {{kSabme, kSabmeShown},
                     {{.modulo128 = true, .nr = 1, .ns = 2, .cut = 5}, "", Ax25DecodeResult::MissingPid},
                     {{.modulo128 = true, .nr = 1, .ns = 2}, "fm DL1ABC to DB0XYZ-2 ctl I1,2^ pid F0"}}},
        SessionCase{"WithoutASetUpFramesAreModulo8", {{{.nr = 7, .ns = 7}, "fm DL1ABC to DB0XYZ-2 ctl I77^ pid F0"}}}),
    [](const ::testing::TestParamInfo<SessionCase>& param) { return std::string(param.param.name); });

// The table on its own: frames as the modulo-8 decoding gives them.
Ax25Frame Frame(std::string_view from, std::string_view to, Ax25FrameType type) {
  Ax25Frame frame;
  EXPECT_TRUE(ParseAx25Address(from, frame.source));
  EXPECT_TRUE(ParseAx25Address(to, frame.destination));
  frame.type = type;
  return frame;
}

Ax25Address Address(std::string_view text) {
  Ax25Address address;
  EXPECT_TRUE(ParseAx25Address(text, address));
  return address;
}

// Station i of the pairs "Pi" <-> "DB0XYZ-2".
std::string Station(std::size_t i) { return "P" + std::to_string(i); }

class LinkModulusTableBound : public ::testing::Test {
 protected:
  // Sets up one modulo-128 link for each place.
  void Fill() {
    for (std::size_t i = 0; i < LinkModulusTable::kCapacity; ++i)
      ASSERT_TRUE(links_.Observe(Frame(Station(i), kB, Ax25FrameType::SABME)));
    ASSERT_EQ(links_.Size(), LinkModulusTable::kCapacity);
  }
  bool Known(std::size_t i) const { return links_.Modulo128(Address(kB), Address(Station(i))); }

  LinkModulusTable links_;
};

TEST_F(LinkModulusTableBound, ASetUpWhenFullTakesThePlaceOfTheLinkHeardLeastRecently) {
  Fill();
  // Pair 0 is heard again (an I frame from the other side), so pair 1 is now the oldest.
  EXPECT_TRUE(links_.Observe(Frame(kB, Station(0), Ax25FrameType::I)));
  const std::size_t newcomer = LinkModulusTable::kCapacity;
  EXPECT_TRUE(links_.Observe(Frame(Station(newcomer), kB, Ax25FrameType::SABME)));
  EXPECT_EQ(links_.Size(), LinkModulusTable::kCapacity);
  EXPECT_TRUE(Known(0));
  EXPECT_FALSE(Known(1));
  EXPECT_TRUE(Known(newcomer));
  for (std::size_t i = 2; i < newcomer; ++i) EXPECT_TRUE(Known(i)) << i;
  // The evicted pair is modulo 8 again.
  EXPECT_FALSE(links_.Observe(Frame(Station(1), kB, Ax25FrameType::I)));
}

TEST_F(LinkModulusTableBound, ModuloEightAndEndedLinksTakeNoPlace) {
  Fill();
  // A SABM of a new pair and frames of unknown pairs push nothing out.
  EXPECT_FALSE(links_.Observe(Frame("Q1", kB, Ax25FrameType::SABM)));
  EXPECT_FALSE(links_.Observe(Frame("Q2", kB, Ax25FrameType::I)));
  EXPECT_EQ(links_.Size(), LinkModulusTable::kCapacity);
  // An ended link frees its place, so the next set-up keeps every other link.
  EXPECT_FALSE(links_.Observe(Frame(kB, Station(5), Ax25FrameType::DISC)));
  EXPECT_EQ(links_.Size(), LinkModulusTable::kCapacity - 1);
  EXPECT_TRUE(links_.Observe(Frame("Q3", kB, Ax25FrameType::SABME)));
  for (std::size_t i = 0; i < LinkModulusTable::kCapacity; ++i) EXPECT_EQ(Known(i), i != 5) << i;
  EXPECT_TRUE(links_.Modulo128(Address("Q3"), Address(kB)));
}

TEST(LinkModulusTableStations, AStationIsItsWholeCallAndSsid) {
  // A link is known in either direction; a call that is a prefix of another, another
  // SSID or other letter case is another station.
  LinkModulusTable links;
  ASSERT_TRUE(links.Observe(Frame("DL1AB-1", "DB0XYZ-15", Ax25FrameType::SABME)));
  EXPECT_TRUE(links.Modulo128(Address("DB0XYZ-15"), Address("DL1AB-1")));
  for (std::string_view other : {"DL1AB", "DL1A-1", "DL1ABC-1", "DL1AB-11", "dl1ab-1", "DL1AB-10"})
    EXPECT_FALSE(links.Modulo128(Address(other), Address("DB0XYZ-15"))) << other;
  EXPECT_FALSE(links.Modulo128(Address("DL1AB-1"), Address("DB0XYZ-1")));
  EXPECT_FALSE(links.Modulo128(Address("DL1AB-1"), Address("DB0XYZ")));
  // The bytes of the call array past its length are not part of the station.
  Ax25Address stale = Address("DL1AB-1");
  stale.call[5] = 'Q';
  EXPECT_TRUE(links.Modulo128(stale, Address("DB0XYZ-15")));
}

// Frames of a modulo-128 session that the tests feed to a source.
std::vector<Bytes> Session() {
  return {Encode(kSabme),
          Encode(kUa),
          Encode({.modulo128 = true, .nr = 0, .ns = 99}),
          Encode({.from = kB, .to = kA, .type = T::RR, .modulo128 = true, .nr = 100, .role = Ax25Role::Response}),
          Encode({.type = T::DISC}),
          Encode({.nr = 0, .ns = 4})};
}

const std::vector<std::string> kSessionShown = {
    kSabmeShown,
    kUaShown,
    "fm DL1ABC to DB0XYZ-2 ctl I0,99^ pid F0",
    "fm DB0XYZ-2 to DL1ABC ctl RR100v",
    "fm DL1ABC to DB0XYZ-2 ctl DISC^",
    "fm DL1ABC to DB0XYZ-2 ctl I04^ pid F0",
};

void WriteCapture(const std::string& path, const std::vector<Bytes>& frames) {
  PcapWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Open(path, error)) << error;
  for (const Bytes& raw : frames) {
    FrameRecord frame;
    frame.SetRaw(View(raw));
    writer.OnFrame(frame);
  }
  ASSERT_TRUE(writer.Close()) << writer.Error();
}

std::vector<std::string> PlayCapture(const std::string& path, bool loop, std::size_t limit) {
  std::vector<std::string> shown;
  std::string error;
  std::unique_ptr<FrameSource> source = OpenFrameSource("pcap:" + path, {0, loop}, error);
  EXPECT_TRUE(source) << error;
  if (!source) return shown;
  FrameRecord frame;
  while (shown.size() < limit && source->Next(frame) == FrameSource::Result::Frame)
    shown.push_back(WithoutTime(std::string(frame.Header().View())));
  EXPECT_EQ(source->Malformed(), 0u);
  return shown;
}

TEST(LinkModulusSources, APcapFileWithAModulo128SessionIsShownRight) {
  TempDir dir;
  WriteCapture(dir / "sabme.cap", Session());
  EXPECT_EQ(PlayCapture(dir / "sabme.cap", false, 100), kSessionShown);
}

TEST(LinkModulusSources, EveryPassOfALoopedPcapFileLooksTheSame) {
  // The file ends inside a modulo-128 session whose first I frame stands before its SABME:
  // that frame is modulo 8 as far as the file tells, on the first pass and on the next.
  TempDir dir;
  WriteCapture(dir / "loop.cap", {Encode({.modulo128 = true, .nr = 5, .ns = 6}), Encode(kSabme),
                                  Encode({.modulo128 = true, .nr = 5, .ns = 6})});
  const std::vector<std::string> shown = PlayCapture(dir / "loop.cap", true, 6);
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[2], "fm DL1ABC to DB0XYZ-2 ctl I5,6^ pid F0");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(shown[i + 3], shown[i]) << i;
}

TEST(LinkModulusSources, AKissSourceShowsAModulo128SessionRight) {
  KissTestServer tnc;
  ASSERT_TRUE(tnc.Listening());
  KissTcpAddress address;
  std::string error;
  ASSERT_TRUE(ParseKissTcpAddress(tnc.Address(), address, error)) << error;
  KissSource source(std::make_unique<KissTcpLink>(address), KissSourceOptions{20, 160});
  ASSERT_TRUE(source.Open(error)) << error;
  ASSERT_TRUE(tnc.Accept());
  SourceRunner runner(source);
  Bytes stream;
  for (const Bytes& raw : Session()) {
    const Bytes framed = Kiss(raw, 1);
    stream.insert(stream.end(), framed.begin(), framed.end());
  }
  ASSERT_TRUE(tnc.Send(stream));
  ASSERT_TRUE(runner.WaitForFrames(kSessionShown.size()));
  const std::vector<std::string> headers = runner.Headers();
  ASSERT_EQ(headers.size(), kSessionShown.size());
  for (std::size_t i = 0; i < headers.size(); ++i) EXPECT_EQ(WithoutTime(headers[i]), "2:" + kSessionShown[i]) << i;
  EXPECT_EQ(source.Malformed(), 0u);
}

}  // namespace
}  // namespace qw::test
