// Which terminals the curses backend takes: a child process gets a pseudo terminal as
// stdin and stdout and a TERM, tries to start the backend and reports by its exit code.

#include "platform/TerminalBackend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace qw {
namespace {

// 0: started and finished, 1: refused, -1: the child did not end or could not be made.
int StartOnPseudoTerminal(const char* term, bool stdinIsTerminal = true) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    setsid();
    int null = open("/dev/null", O_RDWR);
    dup2(stdinIsTerminal ? slave : null, 0);
    dup2(slave, 1);
    dup2(null, 2);
    if (term)
      setenv("TERM", term, 1);
    else
      unsetenv("TERM");
    auto backend = TerminalBackend::Start();
    if (!backend) _exit(1);
    Vio vio(backend->Rows());
    backend->Render(vio);
    backend->Finish(vio);
    _exit(0);
  }
  close(slave);
  // Drain what the child draws until it ends (generous deadline).
  int status = -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(child, &status, WNOHANG) == child) break;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buffer[4096];
      if (read(master, buffer, sizeof buffer) <= 0) {
        waitpid(child, &status, 0);
        break;
      }
    }
  }
  close(master);
  if (status == -1) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TerminalBackend, TakesATerminalThatCursesCanDrive) {
  EXPECT_EQ(StartOnPseudoTerminal("xterm"), 0);
  EXPECT_EQ(StartOnPseudoTerminal("linux"), 0);
}

TEST(TerminalBackend, RefusesWhatCannotShowAScreen) {
  EXPECT_EQ(StartOnPseudoTerminal("dumb"), 1);              // no cursor addressing
  EXPECT_EQ(StartOnPseudoTerminal("no-such-terminal"), 1);  // no terminfo entry
  EXPECT_EQ(StartOnPseudoTerminal(nullptr), 1);             // no TERM
  EXPECT_EQ(StartOnPseudoTerminal("xterm", false), 1);      // stdin is not a terminal
}

}  // namespace
}  // namespace qw
