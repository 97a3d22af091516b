// The heard list on disk through the program: HEARD.DAT keeps the list across runs,
// HEARD.HTM shows it as a table with the load chart (headless Chromium reads it, and a
// station name full of markup shows as text), and a damaged HEARD.DAT is reported and
// set aside; a capture whose time stamps no frame can have gives the frames the
// monitor's own time (the JSON says so), and the list it saves is read at the next start.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "link/ReplayRecorder.h"
#include "support/ByteView.h"
#include "support/ShortText.h"
#include "testsupport/CaptureFile.h"
#include "testsupport/Chromium.h"
#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

namespace fs = std::filesystem;

std::string Quelwick() { return BinDir() + "/quelwick"; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Frames from a terminal program's header texts: calls no AX.25 frame could carry.
void WriteReplay(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string from : {"<b>DB0EV</b>", "A&amp;\"Q'", "DL9ZZZ"}) {
    std::uint8_t record[ReplayRecorder::kMaxRecord];
    const std::string header = "fm " + from + " to CQ ctl UI^ pid F0";
    const std::size_t size =
        ReplayRecorder::EncodeRecord(ShortText(header), ByteView(std::string_view("Hallo\r")), record);
    out.write(reinterpret_cast<const char*>(record), static_cast<std::streamsize>(size));
  }
}

ProcessResult RunMonitor(const TempDir& work, const std::string& source) {
  return RunProcess({{Quelwick(), "--source", source, "--rate", "0", "--once"}, work.Path(), {}, ""});
}

TEST(HeardFiles, TheListSurvivesARestartAndTheIndexShowsItsTextAsText) {
  TempDir work;
  std::ofstream(work / "Moni.Ini", std::ios::binary) << "HeardFiles=true\r\n";
  const ProcessResult demo = RunMonitor(work, "demo");
  ASSERT_EQ(demo.exitCode, 0) << demo.errors;
  const std::string first = ReadAll(work / "HEARD.DAT");
  ASSERT_EQ(first.rfind("QUELWICK-HEARD 1\n", 0), 0u) << first;
  EXPECT_NE(first.find("S\tDB0QWK\t"), std::string::npos);
  EXPECT_TRUE(fs::exists(work / "HEARD.HTM"));

  WriteReplay(work / "calls.rpl");
  const ProcessResult replay = RunMonitor(work, "replay:" + (work / "calls.rpl"));
  ASSERT_EQ(replay.exitCode, 0) << replay.errors;
  const std::string second = ReadAll(work / "HEARD.DAT");
  EXPECT_NE(second.find("S\tDB0QWK\t"), std::string::npos) << "the demo's stations were loaded again";
  EXPECT_NE(second.find("S\tDL9ZZZ\t"), std::string::npos);

  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed";
  const DomDump dump = DumpDom(chromium, FileUrl(work / "HEARD.HTM"));
  ASSERT_TRUE(dump.ok) << dump.errors;
  const Dom dom = ReadDom(dump.dom);
  EXPECT_EQ(dom.Count("table"), 1u);
  EXPECT_EQ(dom.Count("svg"), 1u);
  EXPECT_GE(dom.Count("rect"), 96u) << "a bar for each quarter hour";
  EXPECT_EQ(dom.Count("b"), 0u) << "received text became markup";
  EXPECT_EQ(dom.Count("script"), 0u);
  bool hostile = false, entity = false, demoStation = false;
  for (const DomElement& element : dom.elements) {
    if (element.name != "td") continue;
    hostile = hostile || element.text == "<b>DB0EV</b>";
    entity = entity || element.text == "A&amp;\"Q'";
    demoStation = demoStation || element.text == "DB0QWK";
  }
  EXPECT_TRUE(hostile);
  EXPECT_TRUE(entity);
  EXPECT_TRUE(demoStation);
}

TEST(HeardFiles, ADamagedStateFileIsReportedAndSetAside) {
  TempDir work;
  std::ofstream(work / "Moni.Ini", std::ios::binary) << "HeardFiles=true\r\nIdxHTML=false\r\n";
  std::ofstream(work / "HEARD.DAT", std::ios::binary) << "QUELWICK-HEARD 1\nS\tbroken\n";
  WriteReplay(work / "calls.rpl");
  const ProcessResult run = RunMonitor(work, "replay:" + (work / "calls.rpl"));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.output.find("HEARD.DAT ist besch"), std::string::npos) << run.output;
  EXPECT_EQ(ReadAll(work / "HEARD.DAT.bad"), "QUELWICK-HEARD 1\nS\tbroken\n");
  EXPECT_NE(ReadAll(work / "HEARD.DAT").find("S\tDL9ZZZ\t"), std::string::npos);
  EXPECT_NE(ReadAll(work / "HEARD.TXT").find("DL9ZZZ"), std::string::npos);
  EXPECT_FALSE(fs::exists(work / "HEARD.HTM"));
}

TEST(HeardFiles, TimesNoFrameCanHaveAreReplacedAndTheSavedListIsReadAgain) {
  TempDir work;
  std::ofstream(work / "Moni.Ini", std::ios::binary) << "HeardFiles=true\r\n";
  // 9999-12-31: beyond what the clock can hold; 2250: past the range; 2150: inside it.
  const std::uint64_t farFuture = 253402300799ull * 1000000;
  const std::uint64_t past2200 = 8835984000ull * 1000000;
  const std::uint64_t in2150 = 5680281600ull * 1000000;
  WriteAx25Pcapng(work / "times.pcapng", {{RawFrame("DL1AAA", "CQ", {}, "far"), farFuture},
                                          {RawFrame("DL2BBB", "CQ", {}, "late"), past2200},
                                          {RawFrame("DL3CCC", "CQ", {}, "kept"), in2150}});
  const auto before = std::chrono::system_clock::now();
  const ProcessResult run = RunProcess(
      {{Quelwick(), "--source", "pcap:" + (work / "times.pcapng"), "--once", "--json-out", work / "out.jsonl"},
       work.Path(),
       {},
       ""});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::istringstream lines(ReadAll(work / "out.jsonl"));
  int replaced = 0, frames = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(R"("type":"frame")") == std::string::npos) continue;
    ++frames;
    const bool kept = line.find(R"("src":"DL3CCC")") != std::string::npos;
    EXPECT_EQ(line.find(R"("time_replaced":true)") == std::string::npos, kept) << line;
    if (kept) {
      EXPECT_NE(line.find(R"("time":"2150-01-01T00:00:00.000Z")"), std::string::npos) << line;
    } else {
      ++replaced;
      // This monitor's own time: the year it runs in.
      const std::time_t now = std::chrono::system_clock::to_time_t(before);
      std::tm utc{};
      gmtime_r(&now, &utc);
      EXPECT_NE(line.find("\"time\":\"" + std::to_string(utc.tm_year + 1900) + "-"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(replaced, 2);

  // What the run saved is read at the next start: no damage reported, every station kept.
  const ProcessResult again = RunMonitor(work, "pcap:" + (work / "times.pcapng"));
  ASSERT_EQ(again.exitCode, 0) << again.errors;
  EXPECT_EQ(again.output.find("besch"), std::string::npos) << again.output;
  EXPECT_FALSE(fs::exists(work / "HEARD.DAT.bad"));
  const std::string saved = ReadAll(work / "HEARD.DAT");
  for (const char* call : {"S\tDL1AAA\t", "S\tDL2BBB\t", "S\tDL3CCC\t"})
    EXPECT_NE(saved.find(call), std::string::npos) << saved;
  EXPECT_NE(saved.find("\t5680281600000\t"), std::string::npos) << saved;
}

// A capture whose records are not in time order (merged from two receivers, say): the
// rows of HEARD.HTM and HEARD.DAT go by the time each station was last heard, not by
// the order the frames were read in.
TEST(HeardFiles, TheRowsOfAReplayedCaptureGoByLastHeard) {
  TempDir work;
  std::ofstream(work / "Moni.Ini", std::ios::binary) << "HeardFiles=true\r\n";
  const std::string capture = work / "merged.pcap";
  pcap_t* dead = pcap_open_dead(3, 65535);
  pcap_dumper_t* dumper = pcap_dump_open(dead, capture.c_str());
  ASSERT_NE(dumper, nullptr);
  for (const auto& [call, seconds] :
       {std::pair{"DL1AAA", 1700000300L}, std::pair{"DL2BBB", 1700000100L}, std::pair{"DL3CCC", 1700000200L}}) {
    const Bytes frame = RawFrame(call, "CQ", {}, "Hallo\r");
    pcap_pkthdr header{};
    header.ts.tv_sec = seconds;
    header.caplen = header.len = static_cast<bpf_u_int32>(frame.size());
    pcap_dump(reinterpret_cast<u_char*>(dumper), &header, frame.data());
  }
  pcap_dump_close(dumper);
  pcap_close(dead);
  const ProcessResult run = RunMonitor(work, "pcap:" + capture);
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  for (const auto& [file, mark] : {std::pair{"HEARD.HTM", "<tr><td>"}, std::pair{"HEARD.DAT", "S\t"}}) {
    const std::string text = ReadAll(work / file);
    const std::size_t a = text.find(std::string(mark) + "DL1AAA"), b = text.find(std::string(mark) + "DL2BBB"),
                      c = text.find(std::string(mark) + "DL3CCC");
    ASSERT_NE(a, std::string::npos) << text;
    ASSERT_NE(b, std::string::npos) << text;
    ASSERT_NE(c, std::string::npos) << text;
    EXPECT_LT(a, c) << file;
    EXPECT_LT(c, b) << file;
  }
}

}  // namespace
}  // namespace qw::test
