// --pcap-out's writer: what it records reads back through libpcap as link type 3 with
// the raw frames byte for byte.

#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <chrono>
#include <string>
#include <vector>

#include "ax25/RawFrame.h"
#include "serve/PcapWriter.h"
#include "sources/PcapSource.h"
#include "testsupport/KissTestSupport.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

std::vector<Bytes> ReadBack(const std::string& path, int& linkType, std::vector<timeval>* stamps = nullptr) {
  std::vector<Bytes> records;
  char error[PCAP_ERRBUF_SIZE] = {};
  pcap_t* pcap = pcap_open_offline(path.c_str(), error);
  EXPECT_NE(pcap, nullptr) << error;
  if (!pcap) return records;
  linkType = pcap_datalink(pcap);
  pcap_pkthdr* header = nullptr;
  const u_char* data = nullptr;
  while (pcap_next_ex(pcap, &header, &data) == 1) {
    EXPECT_EQ(header->caplen, header->len);
    EXPECT_GT(header->ts.tv_sec, 1600000000);  // a time, not zero
    if (stamps) stamps->push_back(header->ts);
    records.emplace_back(data, data + header->caplen);
  }
  pcap_close(pcap);
  return records;
}

TEST(PcapWriter, RecordsTheRawFramesAsLinkTypeAx25) {
  TempDir dir;
  const Bytes first = RawFrame("DL1ABC", "QST", {"DB0XYZ*"}, "hello");
  const Bytes second = RawFrame("DB0QWK", "DK5ZB", {}, "", Ax25FrameType::SABM);
  PcapWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Open(dir / "out.pcap", error)) << error;
  FrameRecord frame;
  // A frame's own reception time is its record's time; one without gets the time of recording.
  const ReceptionTime heard{std::chrono::microseconds(1700000123456789)};
  ASSERT_EQ(RawToFrameRecord(View(first), false, heard, frame), Ax25DecodeResult::Ok);
  writer.OnFrame(frame);
  ASSERT_EQ(RawToFrameRecord(View(second), false, ReceptionTime{}, frame), Ax25DecodeResult::Ok);
  writer.OnFrame(frame);
  // A frame from a replay file has no raw bytes and is passed over.
  FrameRecord replayed;
  replayed.TakeHeaderText("fm A to B ctl UI pid F0", ByteView(), ReceptionTime{});
  writer.OnFrame(replayed);
  EXPECT_TRUE(writer.Close());
  EXPECT_EQ(writer.Written(), 2u);

  int linkType = 0;
  std::vector<timeval> stamps;
  const std::vector<Bytes> records = ReadBack(dir / "out.pcap", linkType, &stamps);
  EXPECT_EQ(linkType, kLinkTypeAx25);
  EXPECT_EQ(records, (std::vector<Bytes>{first, second}));
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_EQ(stamps[0].tv_sec, 1700000123);
  EXPECT_EQ(stamps[0].tv_usec, 456789);
  EXPECT_GT(stamps[1].tv_sec, 1700000123);
}

TEST(PcapWriter, RefusesAFileItCannotMake) {
  TempDir dir;
  PcapWriter writer;
  std::string error;
  EXPECT_FALSE(writer.Open(dir / "no/such/dir/out.pcap", error));
  EXPECT_NE(error.find("out.pcap"), std::string::npos) << error;
}

TEST(PcapWriter, AFullDiskIsReportedAtClose) {
  if (!FileExists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
  PcapWriter writer;
  std::string error;
  ASSERT_TRUE(writer.Open("/dev/full", error)) << error;
  FrameRecord frame;
  const Bytes raw = RawFrame("DL1ABC", "QST", {}, "hello");
  ASSERT_EQ(RawToFrameRecord(View(raw), false, ReceptionTime{}, frame), Ax25DecodeResult::Ok);
  writer.OnFrame(frame);
  EXPECT_FALSE(writer.Close());
  EXPECT_TRUE(writer.Failed());
  EXPECT_NE(writer.Error().find("/dev/full"), std::string::npos) << writer.Error();
}

}  // namespace
}  // namespace qw::test
