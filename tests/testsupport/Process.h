#pragma once
// Runs the project's programs for end-to-end tests: a child with its own working
// directory, environment additions and stdin bytes, its stdout collected, ended after a
// generous deadline so that a hanging program fails the test instead of the run.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace qw::test {

// The folder of the built programs (QUELWICK_BIN_DIR, set by CTest).
std::string BinDir();

struct ProcessSpec {
  std::vector<std::string> argv;  // argv[0]: a path, or a program name found on PATH
  std::string cwd;
  std::vector<std::pair<std::string, std::string>> env;  // added to the test's environment
  std::string input;                                     // written to stdin, then stdin is closed
  bool keepStdinOpen = false;
  std::string stdoutFile;  // a background child's stdout goes to this file (empty: nowhere)
  // The child starts with a SIGTERM waiting: blocked and raised before the exec, it
  // arrives as soon as the program unblocks it.
  bool terminationPending = false;
};

struct ProcessResult {
  int exitCode = -1;  // -1 when killed at the deadline or by a signal
  bool timedOut = false;
  std::string output;  // stdout
  std::string errors;  // stderr
};

// Runs to completion (or the deadline) and returns what it wrote.
ProcessResult RunProcess(const ProcessSpec& spec, std::chrono::seconds deadline = std::chrono::seconds(60));

// A child running in the background until Stop (or destruction) ends it.
class BackgroundProcess {
 public:
  explicit BackgroundProcess(const ProcessSpec& spec);
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;
  bool Running();
  // Sends SIGTERM, waits up to the deadline (then SIGKILL); the exit code.
  int Stop(std::chrono::seconds deadline = std::chrono::seconds(20));
  // Waits for the child to end by itself; the exit code, -1 at the deadline.
  int Wait(std::chrono::seconds deadline);
  int Pid() const { return pid_; }

 private:
  int pid_ = -1;
  int status_ = -1;
  bool reaped_ = false;
};

// Waits until `condition` holds, looking every 50 ms; false at the deadline.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds deadline = std::chrono::seconds(30)) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    struct timespec pause {
      0, 50 * 1000 * 1000
    };
    nanosleep(&pause, nullptr);
  }
  return true;
}

}  // namespace qw::test
