// The real programs in line mode: stdout is not a terminal, keys come from stdin.

#include <gtest/gtest.h>

#include <string>

#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

std::string Quelwick() { return BinDir() + "/quelwick"; }
std::string Feed() { return BinDir() + "/quelwick-feed"; }

// CP850 line texts as line mode writes them: UTF-8.
constexpr const char* kHintLine1 = "Verbindungsaufbau auch mit GP/2 gescheitert! Läuft GP/2 (bzw. FP/2) überhaupt?";

TEST(LineMode, WithoutTerminalProgramGivesHintsWritesSettingsAndFails) {
  TempDir work;
  ProcessResult run = RunProcess({{Quelwick()}, work.Path(), {{"QUELWICK_PIPE_DIR", work / "pipes"}}, ""});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1);
  const std::string expected =
      "Quelwick 25.7.96 970328\n"
      "Verwendet werden 25 Bildschirmzeilen \n"
      " Teste auf FlexPacket/2 ... \n"
      " FlexPacket/2 nicht gefunden; nun Test auf GP/2 ... \n";
  EXPECT_EQ(run.output.substr(0, expected.size()), expected);
  EXPECT_NE(run.output.find(kHintLine1), std::string::npos);
  EXPECT_NE(run.output.find(" Ansonsten (bei FP/2) im Steuerfenster: Menü TNC:Monitor-Pipe Reset anwenden\n"),
            std::string::npos);
  EXPECT_NE(run.output.find("Monitor-Pipe Reset anwenden\n"
                            " Linux: quelwick-feed, --source demo oder --source kiss-tcp:HOST:PORT verwenden\n"),
            std::string::npos);
  // The banner again at the end.
  EXPECT_EQ(run.output.substr(run.output.size() - 24), "Quelwick 25.7.96 970328\n");
  std::string ini = ReadFileBytes(work / "Moni.Ini");
  EXPECT_NE(ini.find("\r\n;   Quelwick 25.7.96 970328\r\nAxBody=true\r\n"), std::string::npos);
}

class FeedMode : public ::testing::TestWithParam<const char*> {};

TEST_P(FeedMode, MonitorShowsTheFramesTheFeedServesUntilItHangsUp) {
  TempDir work;
  const std::string pipes = work / "pipes";
  BackgroundProcess feed({{Feed(), "--rate", "0", "--mode", GetParam()}, work.Path(), {{"QUELWICK_PIPE_DIR", pipes}}});
  ASSERT_TRUE(WaitFor([&] { return FileExists(pipes + "/MON"); }));
  ProcessResult run = RunProcess({{Quelwick()}, work.Path(), {{"QUELWICK_PIPE_DIR", pipes}}, ""});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find(" An FlexPacket/2-Pipe angeschlossen\n"), std::string::npos);
  EXPECT_EQ(run.output.find("Test auf GP/2"), std::string::npos) << "no GP/2 probe once FlexPacket/2 answered";
  EXPECT_NE(run.output.find("░░AX25░DB0QWK»BEACON UI^ Text  "), std::string::npos);
  EXPECT_NE(run.output.find("Quelwick Mailbox DB0QWK - 438.300 MHz 1k2 - Sysop DL1QW■\n"), std::string::npos);
  EXPECT_NE(run.output.find("░░AX25░DB0QWK»DK5ZB (DB0HAM*) I33^ Text  "), std::string::npos);
  EXPECT_NE(run.output.find("Fehler: Pipe wurde vom Server (GP/2 bzw. FlexPacket/2) abgehängt (233)\n"),
            std::string::npos);
  EXPECT_EQ(feed.Wait(std::chrono::seconds(30)), 0);
}

INSTANTIATE_TEST_SUITE_P(ByteAndMessagePipes, FeedMode, ::testing::Values("byte", "message"));

TEST(LineMode, SourceInProcessShowsFramesWithoutInformationBytesWhenAsked) {
  TempDir work;
  // J shows the frames without information bytes (RR, SABM, UA ...), which only an
  // in-process source can deliver; Esc would end the run at once, so the keys are
  // just J and the run ends with the source. The source is paced (a few hundred frames
  // take about a second), so that the key is taken before the link can end: at full speed
  // the demo could be over before the key loop read the J.
  ProcessResult run = RunProcess({{Quelwick(), "--source", "demo", "--rate", "300", "--once"}, work.Path(), {}, "J"});
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find(" Quelle: demo\n"), std::string::npos);
  EXPECT_NE(run.output.find("DB0QWK»DK5ZB (DB0HAM*) I33^ Text"), std::string::npos);
  // The end of the source is told with its number of frames; line mode then ends.
  const std::size_t ended = run.output.find(" Quelle beendet nach ");
  ASSERT_NE(ended, std::string::npos) << run.output;
  const std::string line = run.output.substr(ended, run.output.find('\n', ended) - ended);
  EXPECT_TRUE(line.ends_with(" Rahmen")) << line;
  EXPECT_GT(std::stoi(line.substr(std::string(" Quelle beendet nach ").size())), 100) << line;
  std::string ini = ReadFileBytes(work / "Moni.Ini");
  EXPECT_NE(ini.find("OnlyDataFrames=false\r\n"), std::string::npos) << "a key's change is saved at the end";
}

TEST(LineMode, BadSourceIsRefusedBeforeTheScreenStarts) {
  TempDir work;
  ProcessResult run = RunProcess({{Quelwick(), "--source", "nosuch"}, work.Path(), {}, ""});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("unknown source"), std::string::npos);
  EXPECT_FALSE(FileExists(work / "Moni.Ini"));
}

}  // namespace
}  // namespace qw::test
