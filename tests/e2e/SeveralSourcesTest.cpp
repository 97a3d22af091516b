// Two sources at once, a capture and a KISS TNC named 70cm: both are shown, numbered and
// named, in line mode and in a real terminal; the JSON objects carry port and port_name;
// the capture's end leaves the TNC.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sstream>
#include <string>
#include <vector>

#include "testsupport/CaptureFile.h"
#include "testsupport/KissTestSupport.h"
#include "testsupport/Process.h"
#include "testsupport/TempDir.h"
#include "testsupport/Tmux.h"

namespace qw::test {
namespace {

constexpr std::string_view kKissFrame = "70cm:░░AX25░2░DB0BBB»CQ UI^ Text";
constexpr std::string_view kCaptureFrame = "░░AX25░DL1AAA»CQ UI^ Text";

void WriteCapture(const TempDir& work) {
  WriteAx25Capture(work / "a.pcap",
                   {RawFrame("DL1AAA", "CQ", {}, "from the capture"), RawFrame("DL1AAA", "CQ", {}, "again from it")});
}

TEST(SeveralSources, BothAreShownNumberedAndNamedAndTheEndOfOneLeavesTheOther) {
  TempDir work;
  WriteCapture(work);
  KissTestServer tnc;
  ASSERT_TRUE(tnc.Listening());
  BackgroundProcess monitor({.argv = {BinDir() + "/quelwick", "--source", "pcap:a.pcap", "--source",
                                      "kiss-tcp:" + tnc.Address() + "=70cm", "--json-out", "frames.jsonl"},
                             .cwd = work.Path(),
                             .stdoutFile = work / "shown.txt"});
  ASSERT_TRUE(tnc.Accept());
  auto shown = [&] { return ReadFileBytes(work / "shown.txt"); };
  // The capture ends; the TNC goes on.
  ASSERT_TRUE(WaitFor([&] { return shown().find(" Quelle pcap:a.pcap beendet nach 2 Rahmen") != std::string::npos; }))
      << shown();
  ASSERT_TRUE(tnc.Send(Kiss(RawFrame("DB0BBB", "CQ", {}, "on 70 cm"))));
  ASSERT_TRUE(WaitFor([&] { return shown().find(kKissFrame) != std::string::npos; })) << shown();
  EXPECT_NE(shown().find(kCaptureFrame), std::string::npos) << shown();
  EXPECT_TRUE(monitor.Running());
  EXPECT_EQ(monitor.Stop(), 0);

  // The capture's frames on port 1 without a name, the TNC's on port 2 named 70cm.
  std::istringstream lines(ReadFileBytes(work / "frames.jsonl"));
  std::vector<std::string> ports;
  for (std::string line; std::getline(lines, line);) {
    rapidjson::Document object;
    object.Parse(line.c_str());
    ASSERT_FALSE(object.HasParseError()) << line;
    if (std::string(object["type"].GetString()) != "frame") continue;
    std::string port = std::to_string(object["port"].GetUint());
    if (object.HasMember("port_name")) port += std::string("=") + object["port_name"].GetString();
    ports.push_back(std::string(object["src"].GetString()) + " " + port);
  }
  EXPECT_EQ(ports, (std::vector<std::string>{"DL1AAA 1", "DL1AAA 1", "DB0BBB 2=70cm"}));
}

TEST(SeveralSources, AtATerminalBothAreShownAndTheEndOfTheLastIsTold) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
  TempDir work;
  WriteCapture(work);
  KissTestServer tnc;
  ASSERT_TRUE(tnc.Listening());
  Tmux tmux(work.Path());
  ASSERT_TRUE(tmux.Start(BinDir() + "/quelwick --source pcap:a.pcap --source kiss-tcp:" + tnc.Address() + "=70cm"));
  ASSERT_TRUE(tnc.Accept());
  ASSERT_TRUE(tmux.ScreenShows(" Quelle pcap:a.pcap beendet nach 2 Rahmen")) << tmux.Screen();
  ASSERT_TRUE(tnc.Send(Kiss(RawFrame("DB0BBB", "CQ", {}, "on 70 cm"))));
  ASSERT_TRUE(tmux.ScreenShows(std::string(kKissFrame))) << tmux.Screen();
  EXPECT_NE(tmux.Screen().find(kCaptureFrame), std::string::npos) << tmux.Screen();
  // Only the last source's end says how to leave.
  EXPECT_EQ(tmux.Screen().find("Rahmen; ESC=Ende"), std::string::npos) << tmux.Screen();
  ASSERT_TRUE(tmux.EndsWithEsc()) << tmux.Screen();
}

}  // namespace
}  // namespace qw::test
