#include "platform/PipeServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/PipePath.h"

namespace qw {

PipeServer::PipeServer(Syscalls& calls) : calls_(calls) {}

PipeServer::~PipeServer() { Close(); }

OsCode PipeServer::Create(std::string_view os2Name, PipeMode mode) {
  return Create(os2Name, mode, DefaultPipeDirectory());
}

OsCode PipeServer::Create(std::string_view os2Name, PipeMode mode, std::string_view pipeDir) {
  Close();
  std::string path;
  if (OsCode code = PipeSocketPath(os2Name, pipeDir, path); code != kNoError) return code;
  if (OsCode code = MakePipeDirectories(pipeDir, path, calls_); code != kNoError) return code;
  if (OsCode code = TakeLock(path); code != kNoError) return code;
  path_ = std::move(path);
  mode_ = mode;
  OsCode code = Listen();
  if (code != kNoError) {
    path_.clear();
    ReleaseLock();
  }
  return code;
}

OsCode PipeServer::TakeLock(const std::string& socketPath) {
  const std::string lockPath = socketPath + ".lock";
  // A server that ends removes its lock file while it still holds the lock; one that
  // opened the file just before took a lock on a file no longer there, and tries again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = calls_.Open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (fd < 0) return OsCodeFromErrno(-fd);
    if (const int locked = calls_.LockExclusive(fd); locked < 0) {
      calls_.Close(fd);
      return locked == -EWOULDBLOCK ? kErrorPipeBusy : OsCodeFromErrno(-locked);
    }
    struct stat held {
    }, named{};
    if (calls_.Fstat(fd, held) == 0 && calls_.Lstat(lockPath.c_str(), named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      lock_ = fd;
      lockPath_ = lockPath;
      return kNoError;
    }
    calls_.Close(fd);
  }
  return kErrorPipeBusy;
}

void PipeServer::ReleaseLock() {
  if (lock_ < 0) return;
  calls_.Unlink(lockPath_.c_str());
  calls_.Close(lock_);
  lock_ = -1;
  lockPath_.clear();
}

OsCode PipeServer::Listen() {
  struct stat info {};
  if (calls_.Lstat(path_.c_str(), info) == 0) {
    if (!S_ISSOCK(info.st_mode)) return kErrorAccessDenied;  // never removes anything else
    if (int result = calls_.Unlink(path_.c_str()); result < 0 && result != -ENOENT) return OsCodeFromErrno(-result);
  }
  int fd = calls_.Socket(mode_ == PipeMode::Byte ? SOCK_STREAM : SOCK_SEQPACKET);
  if (fd < 0) return OsCodeFromErrno(-fd);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);  // fits: PipeSocketPath checked it
  int result = calls_.Bind(fd, address);
  if (result == 0) result = calls_.Listen(fd, 1);
  if (result == 0) result = calls_.Chmod(path_.c_str(), kListeningSocketMode);
  if (result == 0) result = calls_.Lstat(path_.c_str(), info);
  if (result < 0) {
    calls_.Close(fd);
    return OsCodeFromErrno(-result);
  }
  listener_ = fd;
  socketDevice_ = info.st_dev;
  socketInode_ = info.st_ino;
  return kNoError;
}

OsCode PipeServer::Accept(int timeoutMs) {
  if (client_ >= 0) return kNoError;
  if (listener_ < 0) {
    if (path_.empty()) return kErrorInvalidHandle;
    if (OsCode code = Listen(); code != kNoError) return code;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd entry{listener_, POLLIN, 0};
    int ready = calls_.Poll(&entry, 1, wait);
    if (ready == -EINTR) continue;
    if (ready < 0) return OsCodeFromErrno(-ready);
    if (ready == 0) return kErrorTimeout;
    int fd = calls_.Accept(listener_);
    if (fd == -EAGAIN || fd == -ECONNABORTED) continue;
    if (fd < 0) return OsCodeFromErrno(-fd);
    client_ = fd;
    break;
  }
  // With its client attached the pipe refuses others: nobody listens, and the mark says
  // busy. (An opener that connected in between meets a closed connection.)
  calls_.Close(listener_);
  listener_ = -1;
  calls_.Chmod(path_.c_str(), kBusySocketMode);
  return kNoError;
}

OsCode PipeServer::Write(const void* data, std::size_t count) {
  if (client_ < 0) return kErrorPipeNotConnected;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (mode_ == PipeMode::Message) {
    if (count == 0) return kErrorInvalidParameter;
    if (count > kMaxPipeMessage) return kErrorBufferOverflow;
  }
  std::size_t sent = 0;
  while (sent < count) {
    ssize_t n = calls_.Send(client_, bytes + sent, count - sent, 0);
    if (n == -EPIPE || n == -ECONNRESET || n == -ENOTCONN) return kErrorBrokenPipe;
    if (n < 0) return OsCodeFromErrno(static_cast<int>(-n));
    sent += static_cast<std::size_t>(n);
    if (mode_ == PipeMode::Message) break;  // one call is one message, whole
  }
  return kNoError;
}

void PipeServer::CloseClient() {
  if (client_ < 0) return;
  calls_.Shutdown(client_, SHUT_WR);
  calls_.Close(client_);
  client_ = -1;
}

OsCode PipeServer::Disconnect() {
  CloseClient();
  if (path_.empty()) return kErrorInvalidHandle;
  return listener_ >= 0 ? kNoError : Listen();
}

void PipeServer::Close() {
  CloseClient();
  if (listener_ >= 0) calls_.Close(listener_);
  listener_ = -1;
  struct stat info {};
  if (!path_.empty() && calls_.Lstat(path_.c_str(), info) == 0 && info.st_dev == socketDevice_ &&
      info.st_ino == socketInode_) {
    calls_.Unlink(path_.c_str());
  }
  path_.clear();
  ReleaseLock();
}

}  // namespace qw
