// The pcap source on capture files that the tests write themselves: classic pcap with
// link types 3 and 202 through libpcap, and pcapng block by block.

#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "monitor/SourceSpec.h"
#include "platform/Cp850.h"
#include "sources/PcapSource.h"
#include "testsupport/CaptureFile.h"
#include "testsupport/KissTestSupport.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

struct Record {
  Bytes bytes;
  long seconds = 1700000000;
  std::uint32_t length = 0;  // the frame's length on the air; 0: all of it was captured
};

void WritePcap(const std::string& path, int linkType, const std::vector<Record>& records) {
  pcap_t* dead = pcap_open_dead(linkType, 65535);
  pcap_dumper_t* dumper = pcap_dump_open(dead, path.c_str());
  ASSERT_NE(dumper, nullptr) << pcap_geterr(dead);
  for (const Record& record : records) {
    pcap_pkthdr header{};
    header.ts.tv_sec = record.seconds;
    header.caplen = static_cast<bpf_u_int32>(record.bytes.size());
    header.len = record.length ? record.length : header.caplen;
    pcap_dump(reinterpret_cast<u_char*>(dumper), &header, record.bytes.data());
  }
  pcap_dump_close(dumper);
  pcap_close(dead);
}

void WritePcapng(const std::string& path, int linkType, const std::vector<Record>& records) {
  std::vector<PcapngRecord> blocks;
  for (const Record& record : records)
    blocks.push_back({record.bytes, static_cast<std::uint64_t>(record.seconds) * 1000000, record.length});
  WriteAx25Pcapng(path, blocks, linkType);
}

Bytes WithKissByte(std::uint8_t commandByte, const Bytes& raw) {
  Bytes out{commandByte};
  out.insert(out.end(), raw.begin(), raw.end());
  return out;
}

std::string LocalClock(long seconds) {
  const std::time_t t = seconds;
  std::tm parts{};
  localtime_r(&t, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &parts);
  return text;
}

struct Played {
  std::vector<std::string> headers, infos;
  std::uint32_t malformed = 0;
  std::uint32_t kissCommands = 0;
  // The malformed frames as the source reported them: reason and length.
  std::vector<std::pair<std::string, std::size_t>> reported;
};

class MalformedRecorder : public SourceNotices {
 public:
  explicit MalformedRecorder(Played& played) : played_(played) {}
  void OnSourceNotice(std::string_view) override {}
  void OnMalformedFrame(std::string_view reason, ByteView bytes) override {
    played_.reported.emplace_back(std::string(reason), bytes.size());
  }

 private:
  Played& played_;
};

Played Play(const std::string& path, bool loop = false, std::size_t limit = 100) {
  Played out;
  std::string error;
  std::unique_ptr<FrameSource> source = OpenFrameSource("pcap:" + path, {0, loop}, error);
  EXPECT_TRUE(source) << error;
  if (!source) return out;
  MalformedRecorder recorder(out);
  source->SetNotices(&recorder);
  FrameRecord frame;
  while (out.headers.size() < limit && source->Next(frame) == FrameSource::Result::Frame) {
    out.headers.emplace_back(frame.Header().View());
    out.infos.emplace_back(frame.Info().Chars());
  }
  out.malformed = source->Malformed();
  out.kissCommands = source->KissCommands();
  return out;
}

const Bytes kBeacon = RawFrame("DL1ABC", "QST", {"DB0XYZ*", "WIDE2-1"}, "hello");
const Bytes kMail = RawFrame("DB0QWK-1", "DK5ZB", {}, "mail", Ax25FrameType::I);

class PcapFormats : public ::testing::TestWithParam<bool> {
 protected:
  void Write(const std::string& path, int linkType, const std::vector<Record>& records) {
    if (GetParam())
      WritePcapng(path, linkType, records);
    else
      WritePcap(path, linkType, records);
  }
  TempDir dir_;
};

TEST_P(PcapFormats, LinkTypeAx25GivesEachFrameWithTheLocalTimeOfItsRecord) {
  const std::string path = dir_ / "ax25.cap";
  Write(path, kLinkTypeAx25, {{kBeacon, 1700000000}, {kMail, 1700003723}});
  Played played = Play(path);
  ASSERT_EQ(played.headers.size(), 2u);
  EXPECT_EQ(played.headers[0], "fm DL1ABC to QST via DB0XYZ* WIDE2-1 ctl UI^ pid F0 - " + LocalClock(1700000000));
  EXPECT_EQ(played.headers[1], "fm DB0QWK-1 to DK5ZB ctl I00^ pid F0 - " + LocalClock(1700003723));
  EXPECT_EQ(played.infos[0], "hello");
  EXPECT_EQ(played.infos[1], "mail");
  EXPECT_EQ(played.malformed, 0u);
}

TEST_P(PcapFormats, LinkTypeAx25KissTakesThePortAndPassesOverCommands) {
  const std::string path = dir_ / "kiss.cap";
  Write(path, kLinkTypeAx25Kiss,
        {{WithKissByte(0x00, kBeacon)}, {WithKissByte(0x11, Bytes{0x20})}, {WithKissByte(0x30, kMail)}});
  Played played = Play(path);
  ASSERT_EQ(played.headers.size(), 2u);
  EXPECT_EQ(WithoutTime(played.headers[0]), "fm DL1ABC to QST via DB0XYZ* WIDE2-1 ctl UI^ pid F0");
  EXPECT_EQ(WithoutTime(played.headers[1]), "4:fm DB0QWK-1 to DK5ZB ctl I00^ pid F0");
  EXPECT_EQ(played.malformed, 0u);
}

TEST_P(PcapFormats, KissCommandFramesAreCountedApart) {
  // A host's KISS stream: TXDELAY 30, P 63, SLOTTIME 10 on port 0, a frame, TXTAIL on port 1.
  const std::string path = dir_ / "commands.cap";
  Write(path, kLinkTypeAx25Kiss,
        {{WithKissByte(0x01, Bytes{30})},
         {WithKissByte(0x02, Bytes{63})},
         {WithKissByte(0x03, Bytes{10})},
         {WithKissByte(0x00, kBeacon)},
         {WithKissByte(0x14, Bytes{2})}});
  Played played = Play(path);
  ASSERT_EQ(played.headers.size(), 1u);
  EXPECT_EQ(played.kissCommands, 4u);
  EXPECT_EQ(played.malformed, 0u);
}

TEST_P(PcapFormats, MalformedRecordsAreCountedAndLeftOut) {
  // The address field never ends: nine digipeaters, none with the extension bit.
  Bytes endless = RawFrame("DL1ABC", "QST", {"D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8"}, "x");
  endless[kAx25AddressLength * 10 - 1] &= 0xFE;
  const std::vector<Record> records = {
      {Bytes(kBeacon.begin(), kBeacon.begin() + 9)},  // too short
      {endless},
      {kBeacon, 1700000000, static_cast<std::uint32_t>(kBeacon.size() + 40)},  // cut by the capture
      {Bytes(700, 0x40)},                                                      // longer than a frame
      {kMail},
  };
  const std::string path = dir_ / "bad.cap";
  Write(path, kLinkTypeAx25, records);
  Played played = Play(path);
  ASSERT_EQ(played.headers.size(), 1u);
  EXPECT_EQ(played.infos[0], "mail");
  EXPECT_EQ(played.malformed, 4u);
  using Reported = std::vector<std::pair<std::string, std::size_t>>;
  EXPECT_EQ(played.reported, (Reported{{"zu kurz", 9},
                                       {"mehr als 8 Digipeater", endless.size()},
                                       {std::string("unvollständig aufgezeichnet"_cp), kBeacon.size()},
                                       {"Rahmen zu lang", 700}}));
}

INSTANTIATE_TEST_SUITE_P(PcapAndPcapng, PcapFormats, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "Pcapng" : "Pcap");
                         });

// Sets the time zone for one test.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  bool had_ = false;
};

TEST(PcapSource, TheTrailerIsTheRecordTimeInLocalTime) {
  // One hour east of UTC, written POSIX-style so that no zone file is needed.
  ScopedTimeZone zone("QWT-1");
  TempDir dir;
  WritePcap(dir / "time.cap", kLinkTypeAx25, {{kBeacon, 1700000000}});  // 22:13:20 UTC
  Played played = Play(dir / "time.cap");
  ASSERT_EQ(played.headers.size(), 1u);
  EXPECT_TRUE(played.headers[0].ends_with(" - 23:13:20")) << played.headers[0];
}

TEST(PcapSource, LoopStartsAgainAtTheEnd) {
  TempDir dir;
  WritePcap(dir / "one.cap", kLinkTypeAx25, {{kBeacon}});
  Played played = Play(dir / "one.cap", true, 3);
  EXPECT_EQ(played.headers.size(), 3u);
}

TEST(PcapSource, LoopOverAFileWithoutFramesEnds) {
  TempDir dir;
  WritePcap(dir / "none.cap", kLinkTypeAx25, {{Bytes{1, 2, 3}}});
  Played played = Play(dir / "none.cap", true);
  EXPECT_TRUE(played.headers.empty());
  EXPECT_EQ(played.malformed, 1u);
}

TEST(PcapSource, RefusesOtherLinkTypesAndFilesThatAreNoCapture) {
  TempDir dir;
  WritePcap(dir / "ether.cap", 1, {{kBeacon}});
  std::string error;
  EXPECT_FALSE(OpenFrameSource("pcap:" + dir / "ether.cap", {}, error));
  EXPECT_NE(error.find("link type 1,"), std::string::npos) << error;
  EXPECT_FALSE(OpenFrameSource("pcap:" + dir / "missing.cap", {}, error));
  EXPECT_NE(error.find("missing.cap"), std::string::npos) << error;
  std::FILE* text = std::fopen((dir / "text.cap").c_str(), "w");
  std::fputs("this is no capture file at all\n", text);
  std::fclose(text);
  EXPECT_FALSE(OpenFrameSource("pcap:" + dir / "text.cap", {}, error));
}

TEST(PcapSource, ACutOffLastRecordEndsWithANotice) {
  TempDir dir;
  const std::string path = dir / "cut.cap";
  WritePcap(path, kLinkTypeAx25, {{kBeacon}, {kMail}});
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(24 + 16 + kBeacon.size() + 16 + 3)), 0);
  std::string error;
  std::unique_ptr<FrameSource> source = OpenFrameSource("pcap:" + path, {}, error);
  ASSERT_TRUE(source) << error;
  SourceRunner runner(*source);
  ASSERT_TRUE(WaitFor([&] { return runner.Ended(); }));
  EXPECT_EQ(runner.Headers().size(), 1u);
  ASSERT_EQ(runner.Notices().size(), 1u);
  EXPECT_NE(runner.Notices()[0].find("pcap " + path), std::string::npos) << runner.Notices()[0];
}

}  // namespace
}  // namespace qw::test
