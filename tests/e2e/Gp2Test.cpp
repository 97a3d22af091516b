// The real programs over the GP/2 pipes, in line mode: quelwick finds no FlexPacket/2
// pipe, attaches to quelwick-feed serving GP/2 in either record format, and shows the
// frames as it does over FlexPacket/2.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "testsupport/PipeServerFixture.h"
#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

std::string Quelwick() { return BinDir() + "/quelwick"; }
std::string Feed() { return BinDir() + "/quelwick-feed"; }

const std::string kNoFlexPacket = " FlexPacket/2 nicht gefunden; nun Test auf GP/2 ... \n";
const std::string kGreetingLine = " GP/2-Monitor (quelwick-feed): Monitor-Pipes bereit\n";
const std::string kHangUp = "Fehler: Pipe wurde vom Server (GP/2 bzw. FlexPacket/2) abgehängt (233)\n";
const std::string kHintLine1 = "Verbindungsaufbau auch mit GP/2 gescheitert! Läuft GP/2 (bzw. FP/2) überhaupt?\n";

// Runs the demo once through quelwick-feed with `feedArgs` and a quelwick beside it;
// quelwick's output. `ini` (when not empty) is the settings file the monitor starts with.
ProcessResult RunOverFeed(const std::vector<std::string>& feedArgs, const std::string& ini = "") {
  TempDir work;
  const std::string pipes = work / "pipes";
  if (!ini.empty()) {
    std::FILE* file = std::fopen((work / "Moni.Ini").c_str(), "wb");
    std::fwrite(ini.data(), 1, ini.size(), file);
    std::fclose(file);
  }
  std::vector<std::string> argv = {Feed(), "--rate", "0"};
  argv.insert(argv.end(), feedArgs.begin(), feedArgs.end());
  BackgroundProcess feed({argv, work.Path(), {{"QUELWICK_PIPE_DIR", pipes}}});
  const std::string lastPipe = feedArgs.empty() ? "/MON" : "/GP/MONITOR/DATA";
  EXPECT_TRUE(WaitFor([&] { return FileExists(pipes + lastPipe); }));
  ProcessResult run = RunProcess({{Quelwick()}, work.Path(), {{"QUELWICK_PIPE_DIR", pipes}}, ""});
  EXPECT_EQ(feed.Wait(std::chrono::seconds(30)), 0);
  return run;
}

// The frame lines: from the line after `attached` to the end of the link, times of day
// masked (each run has its own).
std::string FrameLines(const std::string& output, const std::string& attached) {
  const std::size_t from = output.find(attached);
  const std::size_t to = output.find(kHangUp);
  if (from == std::string::npos || to == std::string::npos || to < from) return "";
  const std::string lines = output.substr(from + attached.size(), to - from - attached.size());
  return std::regex_replace(lines, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}"), "hh:mm:ss");
}

class Gp2Feed : public ::testing::TestWithParam<const char*> {};

TEST_P(Gp2Feed, MonitorAttachesAndShowsTheFramesAsOverFlexPacket) {
  const ProcessResult flexPacket = RunOverFeed({});
  ASSERT_FALSE(flexPacket.timedOut);
  const std::string expected = FrameLines(flexPacket.output, " An FlexPacket/2-Pipe angeschlossen\n");
  ASSERT_NE(expected.find("DB0QWK»BEACON UI^ Text"), std::string::npos);

  const ProcessResult run = RunOverFeed({"--gp2", GetParam()});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0);
  const std::string start = " Teste auf FlexPacket/2 ... \n" + kNoFlexPacket + kGreetingLine;
  EXPECT_NE(run.output.find(start), std::string::npos) << run.output.substr(0, 400);
  EXPECT_EQ(run.output.find(kHintLine1), std::string::npos);
  EXPECT_EQ(FrameLines(run.output, kGreetingLine), expected);
  // The end of the link is told once, then the program ends with its banner.
  EXPECT_EQ(run.output.find(kHangUp), run.output.rfind(kHangUp));
  EXPECT_EQ(run.output.substr(run.output.size() - 24), "Quelwick 25.7.96 970328\n");
}

INSTANTIATE_TEST_SUITE_P(BothFormats, Gp2Feed, ::testing::Values("1", "2"));

// Frames without information bytes (SABM, UA, RR ...) fit only the message format.
TEST(Gp2FeedFormats, FramesWithoutInformationBytesComeOnlyInTheMessageFormat) {
  const std::string ini = "[Moni]\r\nOnlyDataFrames=false\r\n";
  const ProcessResult messages = RunOverFeed({"--gp2", "2"}, ini);
  const ProcessResult stream = RunOverFeed({"--gp2", "1"}, ini);
  ASSERT_FALSE(messages.timedOut);
  ASSERT_FALSE(stream.timedOut);
  const std::string sabm = "DK5ZB»DB0QWK (DB0HAM*) SABM+  ";
  EXPECT_NE(messages.output.find(sabm), std::string::npos);
  EXPECT_NE(messages.output.find(" Len:0\n"), std::string::npos);
  EXPECT_EQ(stream.output.find(sabm), std::string::npos);
  EXPECT_NE(stream.output.find("DB0QWK»BEACON UI^ Text"), std::string::npos);
}

// Pipes that the test serves itself: they open, but a greeting never ends.
class Gp2Greeting : public PipeServerFixture {};

TEST_F(Gp2Greeting, APipeThatHangsUpBeforeItsGreetingEndsGivesTheErrorAndTheHints) {
  Serve("\\PIPE\\GP\\MONITOR\\CMD", PipeMode::Byte, {"Kommando ohne Ende"});
  Serve("\\PIPE\\GP\\MONITOR\\DATA", PipeMode::Byte, {"Daten\x1A"});
  ProcessResult run = RunProcess({{Quelwick()}, TempDir(), {{"QUELWICK_PIPE_DIR", PipeDir()}}, ""});
  WaitServed();
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find(kNoFlexPacket + kHangUp + kHintLine1), std::string::npos) << run.output;
}

}  // namespace
}  // namespace qw::test
