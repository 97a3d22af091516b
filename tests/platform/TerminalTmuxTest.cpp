// The terminal backend on a real terminal: tmux runs a pane, a child process of the test
// takes the pane's terminal, draws a grid and reads keys that tmux types; the test reads
// the screen back with capture-pane. Skipped where tmux is not installed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Cp850.h"
#include "platform/TerminalBackend.h"
#include "platform/Vio.h"

namespace qw {
namespace {

constexpr auto kDeadline = std::chrono::seconds(30);

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The escape sequences on the line of `text`, before it.
std::string StyleBefore(const std::string& screen, const std::string& text) {
  const std::size_t at = screen.find(text);
  if (at == std::string::npos) return "(not shown)";
  const std::size_t lineStart = screen.rfind('\n', at);
  return screen.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                       at - (lineStart == std::string::npos ? 0 : lineStart + 1));
}

std::string Hex(int b) {
  char text[4];
  std::snprintf(text, sizeof text, " %02X", b & 0xFF);
  return text;
}

// The child: draws, reads keys until 'q', shows them, ends. Never returns.
[[noreturn]] void RunBackend(const std::string& tty, const std::string& term) {
  setsid();
  int fd = open(tty.c_str(), O_RDWR | O_NOCTTY);
  int null = open("/dev/null", O_WRONLY);
  if (fd < 0 || null < 0) _exit(2);
  dup2(fd, 0);
  dup2(fd, 1);
  dup2(null, 2);
  setenv("TERM", term.c_str(), 1);
  auto backend = TerminalBackend::Start();
  if (!backend) _exit(3);
  Vio vio(backend->Rows());
  vio.SetAttr(0x1E);
  vio.Write("Grüße ░»«═■"_cp);
  vio.SetAttr(0x07);
  vio.Write("\r\n");
  vio.SetAttr(0x4F);
  vio.Write("alarm");
  vio.SetAttr(0x07);
  vio.Write("\r\nready\r\n");
  backend->Render(vio);
  std::string keys = "keys:";
  for (;;) {
    int k = backend->Keys().ReadKey(20000);
    if (k < 0 || k == 'q') break;
    keys += Hex(k);
  }
  vio.Write(keys + "\r\n");
  backend->Finish(vio);
  _exit(0);
}

class TerminalTmux : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    tmux_ = "env -u TMUX tmux -L qw-term-test-" + std::to_string(getpid()) + " -f /dev/null ";
    Shell(tmux_ + "new-session -d -x 100 -y 30 'sleep 300' 2>&1");
    tty_ = Trimmed(Shell(tmux_ + "display -p -t 0 '#{pane_tty}'"));
    ASSERT_FALSE(tty_.empty());
  }
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (!tmux_.empty()) Shell(tmux_ + "kill-server 2>&1");
  }

  std::string Screen(bool escapes = false) {
    return Shell(tmux_ + "capture-pane -p " + (escapes ? "-e " : "") + "-t 0");
  }
  // Waits until the pane shows `text`; false when it never does.
  bool WaitFor(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < end) {
      if (Screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Waits for the child's end; its exit status, or -1 when it did not end in time.
  int WaitForChild() {
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(child_, &status, WNOHANG) == child_) {
        child_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  std::string tmux_;
  std::string tty_;
  pid_t child_ = -1;
};

TEST_P(TerminalTmux, DrawsGlyphsAndColoursReadsKeysAndLeavesTheFinalScreen) {
  const std::string term = GetParam();
  child_ = fork();
  ASSERT_GE(child_, 0);
  if (child_ == 0) RunBackend(tty_, term);

  ASSERT_TRUE(WaitFor("ready")) << Screen();
  const std::string shown = Screen();
  EXPECT_EQ(shown.rfind("Grüße ░»«═■\nalarm\nready\n", 0), 0u) << shown;
  EXPECT_EQ(Trimmed(Shell(tmux_ + "display -p -t 0 '#{alternate_on}'")), "1");
  const std::string coloured = Screen(true);
  const std::string greeting = StyleBefore(coloured, "Grüße");
  const std::string alarm = StyleBefore(coloured, "alarm");
  // The blue background, as the terminal can show it (on the final screen too).
  std::string blue = "\x1b[44m";
  if (term == "tmux-256color") {
    // 256 colours: the indices nearest the VGA colours, the user's 16 left alone:
    // yellow (255,255,85) is 227, blue (0,0,170) 19, white 231, red (170,0,0) 124.
    blue = "\x1b[48;5;19m";
    EXPECT_NE(greeting.find("\x1b[38;5;227m"), std::string::npos) << greeting;
    EXPECT_NE(greeting.find(blue), std::string::npos) << greeting;
    EXPECT_NE(alarm.find("\x1b[38;5;231m"), std::string::npos) << alarm;
    EXPECT_NE(alarm.find("\x1b[48;5;124m"), std::string::npos) << alarm;
  } else {
    // Eight colours: bright foregrounds are bold.
    EXPECT_NE(greeting.find(blue), std::string::npos) << greeting;
    EXPECT_NE(alarm.find("\x1b[41m"), std::string::npos) << alarm;  // red background
    EXPECT_NE(greeting.find("\x1b[1m"), std::string::npos) << greeting;
    EXPECT_NE(greeting.find("\x1b[33m"), std::string::npos) << greeting;
    EXPECT_NE(alarm.find("\x1b[1m"), std::string::npos) << alarm;
  }

  Shell(tmux_ + "send-keys -t 0 Left");
  Shell(tmux_ + "send-keys -t 0 F1");
  Shell(tmux_ + "send-keys -t 0 End");
  Shell(tmux_ + "send-keys -t 0 -l ä");
  Shell(tmux_ + "send-keys -t 0 C-d");
  Shell(tmux_ + "send-keys -t 0 BSpace");
  Shell(tmux_ + "send-keys -t 0 Enter");
  Shell(tmux_ + "send-keys -t 0 Escape");
  Shell(tmux_ + "send-keys -t 0 q");
  ASSERT_EQ(WaitForChild(), 0);

  // Back on the normal screen, which shows the final grid.
  EXPECT_EQ(Trimmed(Shell(tmux_ + "display -p -t 0 '#{alternate_on}'")), "0");
  const std::string after = Screen();
  EXPECT_NE(after.find("Grüße ░»«═■\nalarm\nready\nkeys: 00 4B 00 3B 00 4F 84 04 08 0D 1B\n"), std::string::npos)
      << after;
  const std::string afterColoured = Screen(true);
  EXPECT_NE(afterColoured.find(blue), std::string::npos) << afterColoured;
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalTmux, ::testing::Values("tmux-256color", "screen"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param) == "screen" ? std::string("Screen") : std::string("Tmux256");
                         });

}  // namespace
}  // namespace qw
