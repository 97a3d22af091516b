// Two quelwick-feed processes on one pipe folder: the second refuses to start (exit 2,
// naming QUELWICK_PIPE_DIR) and leaves the first's pipes alone, so a monitor still
// attaches to the first. A feed serving the demo says that it waits for a monitor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

struct PipeCase {
  std::vector<std::string> args;
  const char* lastPipe;  // the pipe the feed makes last
};

class FeedPipe : public ::testing::TestWithParam<PipeCase> {};

TEST_P(FeedPipe, ASecondFeedOnTheSamePipeFolderIsRefusedAndTheFirstServesOn) {
  const PipeCase& c = GetParam();
  TempDir work;
  const std::string pipes = work / "pipes";
  std::string args;
  for (const std::string& arg : c.args) args += " " + arg;
  BackgroundProcess first({{"sh", "-c", "exec " + BinDir() + "/quelwick-feed --rate 0" + args + " 2>first.err"},
                           work.Path(),
                           {{"QUELWICK_PIPE_DIR", pipes}}});
  ASSERT_TRUE(WaitFor([&] { return FileExists(pipes + c.lastPipe); }));
  // The demo is a file source: the feed says that it waits for a monitor.
  ASSERT_TRUE(WaitFor([&] {
    return ReadFileBytes(work / "first.err").find("waiting for a monitor") != std::string::npos;
  })) << ReadFileBytes(work / "first.err");

  std::vector<std::string> argv = {BinDir() + "/quelwick-feed", "--rate", "0", "--pcap-out", "second.pcap"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const ProcessResult second = RunProcess({argv, work.Path(), {{"QUELWICK_PIPE_DIR", pipes}}, ""});
  EXPECT_EQ(second.exitCode, 2);
  EXPECT_NE(second.errors.find("already served by another running quelwick-feed"), std::string::npos) << second.errors;
  EXPECT_NE(second.errors.find("QUELWICK_PIPE_DIR"), std::string::npos) << second.errors;
  EXPECT_EQ(second.errors.find("serving"), std::string::npos) << second.errors;
  // Refused before anything was touched: no recording made.
  EXPECT_FALSE(FileExists(work / "second.pcap"));

  // The first is still reachable: a monitor attaches and shows its frames.
  ASSERT_TRUE(FileExists(pipes + c.lastPipe));
  const ProcessResult monitor = RunProcess({{BinDir() + "/quelwick"}, work.Path(), {{"QUELWICK_PIPE_DIR", pipes}}, ""});
  EXPECT_FALSE(monitor.timedOut);
  EXPECT_NE(monitor.output.find("░░AX25░DB0QWK»"), std::string::npos) << monitor.output;
  EXPECT_EQ(first.Wait(std::chrono::seconds(30)), 0);
  EXPECT_NE(ReadFileBytes(work / "first.err").find("monitor attached"), std::string::npos);
  // The first removed its own pipes at its end.
  EXPECT_FALSE(FileExists(pipes + c.lastPipe));
}

INSTANTIATE_TEST_SUITE_P(Pipes, FeedPipe,
                         ::testing::Values(PipeCase{{}, "/MON"}, PipeCase{{"--gp2", "1"}, "/GP/MONITOR/DATA"}),
                         [](const ::testing::TestParamInfo<PipeCase>& p) {
                           return p.param.args.empty() ? std::string("FlexPacket") : std::string("Gp2");
                         });

}  // namespace
}  // namespace qw::test
