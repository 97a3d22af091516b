// quelwick --service as systemd runs it: readiness told on $NOTIFY_SOCKET (a datagram
// socket the test reads), nothing on stdout, the monitor's messages on stderr with the
// journal's priorities; SIGHUP reopens the JSON file that logrotate renamed away without
// a frame lost; a bad configuration stops the start with its line.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

std::string Quelwick() { return BinDir() + "/quelwick"; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The frame objects' addresses and what follows them (the time of reception before them
// differs between runs); the heard list's objects are left out.
std::vector<std::string> Frames(const std::vector<std::string>& lines) {
  std::vector<std::string> frames;
  for (const std::string& line : lines)
    if (const std::size_t at = line.find("\"src\"");
        at != std::string::npos && line.find("\"heard\"") == std::string::npos)
      frames.push_back(line.substr(at, 60));
  return frames;
}

// The service manager's end of the notification protocol: a datagram socket at a path.
class NotifySocket {
 public:
  explicit NotifySocket(const std::string& path) : path_(path) {
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    timeval wait{0, 100 * 1000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
  }
  ~NotifySocket() { ::close(fd_); }
  bool Bound() const { return bound_; }
  // Every message that arrived so far, one after the other.
  const std::vector<std::string>& Messages() {
    char buffer[4096];
    for (ssize_t got; (got = ::recv(fd_, buffer, sizeof(buffer), 0)) > 0;) messages_.emplace_back(buffer, got);
    return messages_;
  }
  bool Got(const std::string& message) {
    for (const std::string& m : Messages())
      if (m.find(message) != std::string::npos) return true;
    return false;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool bound_ = false;
  std::vector<std::string> messages_;
};

class Service : public ::testing::Test {
 protected:
  void WriteConfig(const std::string& text) { ASSERT_TRUE(WriteFileBytes(work / "q.conf", text)); }
  ProcessSpec Spec() {
    return {{Quelwick(), "--service", "--config", work / "q.conf"}, work.Path(), {{"NOTIFY_SOCKET", notifyPath}}, ""};
  }
  TempDir work;
  std::string notifyPath = work / "notify";
};

TEST_F(Service, TellsReadinessWritesNothingOnStdoutAndReopensItsJsonFileOnReload) {
  // What the demo gives once, as the reference for the frames the service must not lose.
  const ProcessResult reference =
      RunProcess({{Quelwick(), "--source", "demo", "--once", "--rate", "0", "--json-out", "-"}, work.Path(), {}, ""});
  ASSERT_EQ(reference.exitCode, 0) << reference.errors;
  const std::vector<std::string> expected = Frames(Lines(reference.output));
  ASSERT_GT(expected.size(), 50u);

  WriteConfig(
      "[sources]\n"
      "source = \"demo\"\n"
      "loop = false\n"
      "rate = 40\n"
      "[output]\n"
      "json = \"frames.jsonl\"\n");
  NotifySocket notify(notifyPath);
  ASSERT_TRUE(notify.Bound());
  ProcessSpec spec = Spec();
  spec.stdoutFile = work / "stdout.txt";
  BackgroundProcess service(spec);
  ASSERT_TRUE(WaitFor([&] { return notify.Got("READY=1"); })) << "no readiness";
  // Renamed away as logrotate does, then reopened on SIGHUP.
  ASSERT_TRUE(WaitFor([&] { return Lines(ReadFileBytes(work / "frames.jsonl")).size() >= 10; }));
  ASSERT_EQ(::rename((work / "frames.jsonl").c_str(), (work / "frames.jsonl.1").c_str()), 0);
  ASSERT_EQ(::kill(service.Pid(), SIGHUP), 0);
  ASSERT_TRUE(WaitFor([&] { return notify.Got("RELOADING=1"); }));
  EXPECT_EQ(service.Wait(std::chrono::seconds(60)), 0) << "the service ends with its source";
  EXPECT_TRUE(notify.Got("STOPPING=1"));

  std::vector<std::string> got = Frames(Lines(ReadFileBytes(work / "frames.jsonl.1")));
  const std::vector<std::string> after = Frames(Lines(ReadFileBytes(work / "frames.jsonl")));
  EXPECT_FALSE(after.empty()) << "no new file after the reload";
  got.insert(got.end(), after.begin(), after.end());
  // Each frame is there once, in order, across the two files.
  EXPECT_EQ(got, expected);
  EXPECT_EQ(ReadFileBytes(work / "stdout.txt"), "");
}

TEST_F(Service, SaysWhatTheMonitorWindowWouldSayOnStderrWithTheJournalsPriorities) {
  WriteConfig("[sources]\nsource = \"demo\"\nloop = false\nrate = 0\n");
  const ProcessResult run = RunProcess(Spec());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "");
  const std::vector<std::string> lines = Lines(run.errors);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_TRUE(line.starts_with("<6>") || line.starts_with("<3>")) << line;
  EXPECT_NE(run.errors.find("<6> Quelle: demo"), std::string::npos) << run.errors;
  // Frames are shown to nobody: no header line reaches the journal.
  EXPECT_EQ(run.errors.find("░░AX25░"), std::string::npos) << run.errors;
}

TEST_F(Service, ABadConfigurationStopsTheStartWithItsLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"[sources]\nsource = \"demo\"\n\n[output]\njsno = \"x\"\n", "q.conf:5: unknown key output.jsno"},
           {"[sources]\nsource = \"nonsense:1\"\n", "nonsense"},
           {"[sources]\nrate = \"x\"\n", "q.conf:2: sources.rate must be a number of 0 or more"},
       }) {
    WriteConfig(c.text);
    const ProcessResult run = RunProcess(Spec());
    EXPECT_EQ(run.exitCode, 2) << c.text;
    EXPECT_TRUE(run.errors.starts_with("<3>quelwick: ")) << run.errors;
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
  }
  const ProcessResult missing = RunProcess({{Quelwick(), "--service", "--config", work / "none.conf"}, work.Path()});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.errors.find("cannot read the configuration"), std::string::npos) << missing.errors;
}

}  // namespace
}  // namespace qw::test
