// Captures cut short in the middle of a record, through the real program in line mode:
// every whole frame is shown, then a line says where the file is damaged, and the exit
// code is 1 (a whole file ends with 0).

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "link/ReplayRecorder.h"
#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

std::string Quelwick() { return BinDir() + "/quelwick"; }

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Tones off: the end tune would only cost time.
ProcessResult RunSource(const TempDir& work, const std::string& source) {
  WriteBytes(work / "Moni.Ini", "Beep=false\r\n");
  return RunProcess({{Quelwick(), "--source", source, "--rate", "0"}, work.Path(), {}, ""});
}

TEST(DamagedCapture, AReplayFileCutInARecordShowsTheWholeOnesAndFails) {
  TempDir work;
  std::string file;
  for (int i = 1; i <= 3; ++i) {
    std::uint8_t record[ReplayRecorder::kMaxRecord];
    const std::string text = "frame number " + std::to_string(i);
    const std::size_t n =
        ReplayRecorder::EncodeRecord(ShortText("fm DB0QWK to CQ ctl UI^ pid F0"), ByteView(text), record);
    file.append(reinterpret_cast<const char*>(record), n);
  }
  WriteBytes(work / "whole.rpl", file);
  WriteBytes(work / "cut.rpl", file.substr(0, file.size() - 5));

  ProcessResult whole = RunSource(work, "replay:whole.rpl");
  ASSERT_FALSE(whole.timedOut);
  EXPECT_EQ(whole.exitCode, 0);
  EXPECT_EQ(whole.output.find("Wiedergabe"), std::string::npos);

  ProcessResult cut = RunSource(work, "replay:cut.rpl");
  ASSERT_FALSE(cut.timedOut);
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_NE(cut.output.find("frame number 2"), std::string::npos);
  EXPECT_EQ(cut.output.find("frame number 3"), std::string::npos);
  const std::size_t notice = cut.output.find(" Wiedergabe cut.rpl: endet mitten in einem Datensatz\n");
  ASSERT_NE(notice, std::string::npos) << cut.output;
  EXPECT_GT(notice, cut.output.find("frame number 2"));

  // A file that is no replay file at all (an impossible length) fails the same way.
  WriteBytes(work / "other.rpl", std::string("\x01X\xFF\xFF\xFF\x7F", 6));
  ProcessResult other = RunSource(work, "replay:other.rpl");
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_NE(other.output.find(" Wiedergabe other.rpl: keine Wiedergabedatei"), std::string::npos) << other.output;
}

TEST(DamagedCapture, APcapCutInARecordShowsTheWholeOnesAndFails) {
  TempDir work;
  ProcessResult made = RunProcess(
      {{Quelwick(), "--source", "demo", "--once", "--rate", "0", "--pcap-out", "demo.pcap"}, work.Path(), {}, ""});
  ASSERT_EQ(made.exitCode, 0);
  const std::string pcap = ReadFileBytes(work / "demo.pcap");
  ASSERT_GT(pcap.size(), 100u);
  WriteBytes(work / "cut.pcap", pcap.substr(0, pcap.size() - 3));

  ProcessResult whole = RunSource(work, "pcap:demo.pcap");
  ProcessResult cut = RunSource(work, "pcap:cut.pcap");
  ASSERT_FALSE(cut.timedOut);
  EXPECT_EQ(whole.exitCode, 0);
  EXPECT_EQ(cut.exitCode, 1);
  // One frame fewer: the one cut short.
  const std::size_t frames = Count(whole.output,
                                   "\xE2\x96\x91\xE2\x96\x91"
                                   "AX25");
  ASSERT_GT(frames, 10u);
  EXPECT_EQ(Count(cut.output,
                  "\xE2\x96\x91\xE2\x96\x91"
                  "AX25"),
            frames - 1);
  const std::size_t notice = cut.output.find(" pcap cut.pcap: ");
  ASSERT_NE(notice, std::string::npos) << cut.output;
  EXPECT_GT(notice, cut.output.rfind("\xE2\x96\x91\xE2\x96\x91"
                                     "AX25"));
}

}  // namespace
}  // namespace qw::test
