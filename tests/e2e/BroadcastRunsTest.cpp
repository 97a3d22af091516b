// Broadcast file reception across runs of the real program: a file half received in one
// run is saved at its end and completed by the next run; the demo's broadcast files are
// stored and counted on the status page.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/BroadcastRig.h"
#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

std::string Quelwick() { return BinDir() + "/quelwick"; }

constexpr std::uint32_t kId = 0xABCD;
const char* const kHeader = "fm DB0QWK-5 to QST-1 ctl UI^ pid BB";

// A replay file with one record per frame.
void WriteReplay(const std::string& path, const std::vector<Bytes>& frames) {
  std::ofstream out(path, std::ios::binary);
  for (const Bytes& frame : frames) {
    out.put(static_cast<char>(std::string_view(kHeader).size()));
    out << kHeader;
    out << Le32(static_cast<std::uint32_t>(frame.size()));
    out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
  }
}

ProcessResult Play(const TempDir& work, const std::string& replay) {
  return RunProcess({{Quelwick(), "--source", "replay:" + replay, "--rate", "0"}, work.Path(), {}, ""});
}

std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& e : std::filesystem::directory_iterator(dir, ignored)) names.push_back(e.path().filename());
  return names;
}

TEST(BroadcastRuns, HalfReceivedFileIsSavedAtTheEndAndCompletedByTheNextRun) {
  TempDir work;
  const Bytes file = PacsatFile(kId, 300);
  WriteReplay(work / "first.rpl",
              {BroadcastFrame(kId, 0, Piece(file, 0, 99)), BroadcastFrame(kId, 200, Piece(file, 200, 299), true)});
  WriteReplay(work / "second.rpl", {BroadcastFrame(kId, 100, Piece(file, 100, 199))});

  ProcessResult first = Play(work, work / "first.rpl");
  ASSERT_FALSE(first.timedOut);
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_NE(first.output.find("ID:0000ABCD offset:200 Len:100  LAST"), std::string::npos) << first.output;
  const std::string state = ReadFileBytes(work / "BBS/0000ABCD.$WR");
  ASSERT_EQ(state.size(), 345u) << "the end hook saves the reception";
  BcSlot saved;
  ASSERT_TRUE(BcSlot::FromRecord(ByteView(state), saved));
  EXPECT_EQ(saved.fileId, kId);
  EXPECT_EQ(saved.senderCall, "DB0QWK-5");
  EXPECT_EQ(saved.basePath, "BBS\\0000ABCD");
  ASSERT_EQ(saved.rangeCount, 2);
  EXPECT_EQ(saved.ranges[0].end, 99);
  EXPECT_EQ(saved.ranges[1].start, 200);
  EXPECT_EQ(ReadFileBytes(work / "BBS/0000ABCD.$DT").size(), 300u);
  EXPECT_TRUE(Files(work / "BBS/ALL").empty());

  ProcessResult second = Play(work, work / "second.rpl");
  ASSERT_FALSE(second.timedOut);
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_FALSE(FileExists(work / "BBS/0000ABCD.$WR"));
  EXPECT_FALSE(FileExists(work / "BBS/0000ABCD.$DT"));
  std::string message;
  for (const std::string& name : Files(work / "BBS/ALL"))
    if (name.ends_with(".Txt")) message = ReadFileBytes(work / ("BBS/ALL/" + name));
  ASSERT_FALSE(message.empty()) << "the file is stored in its board";
  EXPECT_NE(message.find("Subject: Bahndaten \r\n"), std::string::npos);
  EXPECT_NE(message.find("X-BBS-BID: 42DB0QWK\r\n"), std::string::npos);
  const std::string body(file.begin() + (file[19] | file[20] << 8), file.end());
  EXPECT_TRUE(message.ends_with(body));
}

TEST(BroadcastRuns, DemoFilesAreStoredAndCountedOnTheStatusPage) {
  if (RunProcess({{"tmux", "-V"}}).exitCode != 0) GTEST_SKIP() << "tmux is not installed";
  TempDir work;
  const std::string socket = "quelwick-bc-" + std::to_string(getpid());
  auto tmux = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-L", socket});
    return RunProcess({args, work.Path(), {{"TERM", "xterm-256color"}}, ""}, std::chrono::seconds(20));
  };
  ASSERT_EQ(tmux({"-f", "/dev/null", "new-session", "-d", "-s", "q", "-x", "80", "-y", "25", "-c", work.Path(),
                  Quelwick() + " --source demo --rate 0 --once"})
                .exitCode,
            0);
  // Six broadcast frames pass their CRC, two files are stored.
  const bool shown = WaitFor([&] {
    return tmux({"capture-pane", "-p", "-t", "q"}).output.find("R=Broadcast RX(AN,6/2)") != std::string::npos;
  });
  const std::string screen = tmux({"capture-pane", "-p", "-t", "q"}).output;
  tmux({"send-keys", "-t", "q", "Escape"});
  WaitFor([&] { return tmux({"list-sessions"}).exitCode != 0; });
  tmux({"kill-server"});
  EXPECT_TRUE(shown) << screen;
  EXPECT_EQ(Files(work / "BBS/AMSAT").size(), 2u) << "the message and the board index";
  EXPECT_EQ(Files(work / "BBS/ALL").size(), 2u);
}

}  // namespace
}  // namespace qw::test
