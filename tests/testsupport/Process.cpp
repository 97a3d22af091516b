#include "testsupport/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qw::test {
namespace {

// Forks and execs; the child's stdin/stdout/stderr are the given descriptors (-1: /dev/null).
int Spawn(const ProcessSpec& spec, int in, int out, int err) {
  std::vector<char*> argv;
  for (const auto& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid != 0) return pid;
  int devnull = open("/dev/null", O_RDWR);
  dup2(in >= 0 ? in : devnull, 0);
  dup2(out >= 0 ? out : devnull, 1);
  dup2(err >= 0 ? err : devnull, 2);
  for (int fd = 3; fd < 1024; ++fd) close(fd);
  if (!spec.cwd.empty() && chdir(spec.cwd.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : spec.env) setenv(name.c_str(), value.c_str(), 1);
  if (spec.terminationPending) {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, nullptr);
    raise(SIGTERM);
  }
  execvp(argv[0], argv.data());
  _exit(127);
}

int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

std::string BinDir() {
  const char* dir = std::getenv("QUELWICK_BIN_DIR");
  return dir ? dir : "";
}

ProcessResult RunProcess(const ProcessSpec& spec, std::chrono::seconds deadline) {
  ProcessResult result;
  int inPipe[2], outPipe[2], errPipe[2];
  if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;
  int pid = Spawn(spec, inPipe[0], outPipe[1], errPipe[1]);
  close(inPipe[0]);
  close(outPipe[1]);
  close(errPipe[1]);
  fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
  signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  if (spec.input.empty() && !spec.keepStdinOpen) {
    close(inPipe[1]);
    inPipe[1] = -1;
  }
  auto end = std::chrono::steady_clock::now() + deadline;
  bool outOpen = true, errOpen = true;
  while (outOpen || errOpen) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3] = {
        {outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errPipe[0] : -1, POLLIN, 0}, {inPipe[1], POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(std::min<long long>(left.count(), 200))) < 0 && errno != EINTR) break;
    char buffer[65536];
    if (fds[0].revents) {
      ssize_t n = read(outPipe[0], buffer, sizeof buffer);
      if (n > 0)
        result.output.append(buffer, static_cast<std::size_t>(n));
      else
        outOpen = false;
    }
    if (fds[1].revents) {
      ssize_t n = read(errPipe[0], buffer, sizeof buffer);
      if (n > 0)
        result.errors.append(buffer, static_cast<std::size_t>(n));
      else
        errOpen = false;
    }
    if (inPipe[1] >= 0 && fds[2].revents) {
      ssize_t n = write(inPipe[1], spec.input.data() + written, spec.input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == spec.input.size()) {
        if (!spec.keepStdinOpen || n < 0) {
          close(inPipe[1]);
          inPipe[1] = -1;
        }
      }
    }
  }
  if (inPipe[1] >= 0) close(inPipe[1]);
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = result.timedOut ? -1 : ExitCodeOf(status);
  return result;
}

BackgroundProcess::BackgroundProcess(const ProcessSpec& spec) {
  const int out =
      spec.stdoutFile.empty() ? -1 : open(spec.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_ = Spawn(spec, -1, out, -1);
  if (out >= 0) close(out);
}

BackgroundProcess::~BackgroundProcess() {
  if (!reaped_) Stop();
}

bool BackgroundProcess::Running() {
  if (reaped_) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    reaped_ = true;
    status_ = status;
    return false;
  }
  return true;
}

int BackgroundProcess::Wait(std::chrono::seconds deadline) {
  if (!WaitFor([this] { return !Running(); }, deadline)) return -1;
  return ExitCodeOf(status_);
}

int BackgroundProcess::Stop(std::chrono::seconds deadline) {
  if (!Running()) return ExitCodeOf(status_);
  kill(pid_, SIGTERM);
  int code = Wait(deadline);
  if (code == -1 && Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    reaped_ = true;
  }
  return code;
}

}  // namespace qw::test
