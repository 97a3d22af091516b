// The program killed (SIGKILL) at many moments of a run that files the demo's mail,
// each time in a fresh working directory, then started again: after the second start
// every message of the archive is in its board index and in a day index exactly once,
// and no store journal is left (the start finishes what the killed run left half done).

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

namespace fs = std::filesystem;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

ProcessSpec DemoRun(const TempDir& work) {
  return {{BinDir() + "/quelwick", "--source", "demo", "--once", "--rate", "0"}, work.Path(), {}, ""};
}

TEST(KilledWhileFiling, EveryStoredMessageIsInItsIndicesAfterTheNextStart) {
  int stored = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    TempDir work;
    std::ofstream(work / "Moni.Ini", std::ios::binary) << "MailSpy=true\r\nBCRx=true\r\nBeep=false\r\n";
    {
      // Killed after 0.5 to 20 ms: the whole run takes about as long.
      BackgroundProcess run(DemoRun(work));
      const long delay = 500000L * (1 + round % 40);
      struct timespec pause {
        0, delay
      };
      nanosleep(&pause, nullptr);
      ::kill(run.Pid(), SIGKILL);
      run.Wait(std::chrono::seconds(30));
    }
    const ProcessResult again = RunProcess(DemoRun(work));
    ASSERT_EQ(again.exitCode, 0) << again.errors;
    EXPECT_FALSE(fs::exists(work / "BBS/STORE.MON"));

    // Every day index together: a message is in exactly one of them.
    std::string days;
    for (const auto& file : fs::directory_iterator(work / "BBS"))
      if (file.path().extension() == ".htm") days += ReadFileBytes(file.path().string());
    for (const auto& board : fs::directory_iterator(work / "BBS")) {
      if (!board.is_directory()) continue;
      const std::string name = board.path().filename().string();
      const std::string index = ReadFileBytes(work / ("BBS/" + name + "/INDEX.HTM"));
      for (const auto& file : fs::directory_iterator(board.path())) {
        const std::string message = file.path().filename().string();
        if (message == "INDEX.HTM") continue;
        ++stored;
        EXPECT_EQ(Count(index, "HREF=\"" + message + "\""), 1) << name << "/" << message;
        EXPECT_EQ(Count(days, "HREF=\"" + name + "/" + message + "\""), 1) << name << "/" << message;
      }
    }
  }
  EXPECT_GT(stored, 40);
}

}  // namespace
}  // namespace qw::test
