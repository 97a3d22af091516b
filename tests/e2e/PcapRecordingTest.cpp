// The pcap source and --pcap-out through the real programs: quelwick --source pcap:
// in line mode, and quelwick-feed serving a capture to a quelwick beside it; what both
// record opens in tshark with the same addresses.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PcapTshark.h"
#include "ax25/Ax25Frame.h"
#include "testsupport/CaptureFile.h"
#include "testsupport/Process.h"
#include "testsupport/RawAx25Frame.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

std::string Quelwick() { return BinDir() + "/quelwick"; }
std::string Feed() { return BinDir() + "/quelwick-feed"; }

// A capture of link type 202 (a KISS byte before each frame): a beacon on KISS port 1,
// a mail I frame and a SABM on port 0, a KISS command, and one malformed record.
void WriteInput(const std::string& path) {
  std::vector<Bytes> records;
  auto add = [&](std::uint8_t kissByte, const Bytes& raw) {
    Bytes record{kissByte};
    record.insert(record.end(), raw.begin(), raw.end());
    records.push_back(record);
  };
  add(0x10, RawFrame("DL1ABC", "QST", {"DB0XYZ*", "WIDE2-1"}, "Hello from the capture"));
  add(0x00, RawFrame("DB0QWK-1", "DK5ZB", {"DB0HAM*"}, "Mail for you", Ax25FrameType::I));
  add(0x00, RawFrame("DK5ZB", "DB0QWK-1", {}, "", Ax25FrameType::SABM));
  add(0x01, Bytes{0x20});
  add(0x00, Bytes{0x88, 0x98, 0x62});  // three bytes of an address
  WriteAx25Capture(path, records, 202);
}

const std::vector<std::string> kAddresses = {"DL1ABC>QST,DB0XYZ,WIDE2-1", "DB0QWK-1>DK5ZB,DB0HAM", "DK5ZB>DB0QWK-1"};

void ExpectTsharkSees(const std::string& capture, const std::vector<std::string>& addresses) {
  if (!ProgramOnPath("tshark")) {
    GTEST_SKIP() << "tshark is not installed (scripts/install-deps.sh installs it)";
  }
  TsharkRead read = TsharkAddresses(capture);
  ASSERT_TRUE(read.ok) << read.errors;
  EXPECT_EQ(read.frames, addresses);
}

TEST(PcapRecording, MonitorShowsACaptureAndRecordsItsFramesForTshark) {
  TempDir work;
  WriteInput(work / "in.pcap");
  ProcessResult run = RunProcess(
      {{Quelwick(), "--source", "pcap:" + work / "in.pcap", "--pcap-out", work / "out.pcap"}, work.Path(), {}, ""});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  // KISS port 1 is the terminal's port 2.
  EXPECT_NE(run.output.find("░░AX25░2░DL1ABC»QST (DB0XYZ* WIDE2-1) UI^ Text  "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Hello from the capture"), std::string::npos);
  EXPECT_NE(run.output.find("░░AX25░DB0QWK-1»DK5ZB (DB0HAM*) I00^ Text  "), std::string::npos);
  EXPECT_NE(run.output.find(" Quelle: 1 fehlerhafter Rahmen ausgelassen\n"), std::string::npos);
  // Every frame is recorded, the SABM that the display leaves out (OnlyDataFrames) too.
  ExpectTsharkSees(work / "out.pcap", kAddresses);
}

TEST(PcapRecording, FeedRecordsWhatItServes) {
  TempDir work;
  WriteInput(work / "in.pcap");
  const std::string pipes = work / "pipes";
  const std::string feedCommand = "exec '" + Feed() + "' --rate 0 --source 'pcap:" + work / "in.pcap" +
                                  "' --pcap-out '" + work / "feed.pcap" + "' 2> '" + work / "feed.err" + "'";
  BackgroundProcess feed({{"sh", "-c", feedCommand}, work.Path(), {{"QUELWICK_PIPE_DIR", pipes}}});
  ASSERT_TRUE(WaitFor([&] { return FileExists(pipes + "/MON"); }));
  ProcessResult run = RunProcess({{Quelwick()}, work.Path(), {{"QUELWICK_PIPE_DIR", pipes}}, ""});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(feed.Wait(std::chrono::seconds(30)), 0);
  EXPECT_NE(run.output.find("DL1ABC»QST (DB0XYZ* WIDE2-1) UI^ Text"), std::string::npos) << run.output;
  const std::string errors = ReadFileBytes(work / "feed.err");
  EXPECT_NE(errors.find("quelwick-feed: 1 malformed frames left out"), std::string::npos) << errors;
  EXPECT_NE(errors.find("quelwick-feed: 3 frames recorded in"), std::string::npos) << errors;
  ExpectTsharkSees(work / "feed.pcap", kAddresses);
}

TEST(PcapRecording, PcapOutWithoutSourceIsRefused) {
  TempDir work;
  ProcessResult run = RunProcess({{Quelwick(), "--pcap-out", work / "x.pcap"}, work.Path(), {}, ""});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("--pcap-out needs --source"), std::string::npos) << run.errors;
  EXPECT_FALSE(FileExists(work / "x.pcap"));
}

}  // namespace
}  // namespace qw::test
