#include "platform/PipeClient.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

#include "platform/PipePath.h"

namespace qw {
namespace {

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);  // fits: PipeSocketPath checked it
  return address;
}

}  // namespace

PipeClient::PipeClient(Syscalls& calls) : calls_(calls), buffer_(new std::uint8_t[kMaxPipeMessage]) {}

PipeClient::~PipeClient() { Close(); }

OsCode PipeClient::Open(std::string_view os2Name) { return Open(os2Name, DefaultPipeDirectory()); }

OsCode PipeClient::Open(std::string_view os2Name, std::string_view pipeDir) {
  Close();
  stopped_.store(false);
  std::string path;
  if (OsCode code = PipeSocketPath(os2Name, pipeDir, path); code != kNoError) return code;
  if (OsCode code = CheckPipeDirectories(pipeDir, path, calls_); code != kNoError) return code;
  const sockaddr_un address = AddressOf(path);
  // The server chose the kind of socket; a connect of the other kind fails with EPROTOTYPE.
  for (PipeMode mode : {PipeMode::Byte, PipeMode::Message}) {
    int fd = calls_.Socket(mode == PipeMode::Byte ? SOCK_STREAM : SOCK_SEQPACKET);
    if (fd < 0) return OsCodeFromErrno(-fd);
    int result = calls_.Connect(fd, address);
    if (result == 0) {
      std::lock_guard<std::mutex> hold(fdLock_);
      fd_ = fd;
      mode_ = mode;
      next_ = end_ = 0;
      return kNoError;
    }
    calls_.Close(fd);
    if (result == -EPROTOTYPE) continue;
    if (result == -ENOENT) return kErrorFileNotFound;
    if (result == -ECONNREFUSED) {
      // Nobody listens: a server busy with its client (it marks the socket so), or a
      // socket that a server which is gone left behind.
      struct stat info {};
      bool busy = calls_.Lstat(path.c_str(), info) == 0 && S_ISSOCK(info.st_mode) && IsMarkedBusy(info.st_mode);
      return busy ? kErrorPipeBusy : kErrorFileNotFound;
    }
    if (result == -EAGAIN) return kErrorPipeBusy;
    return OsCodeFromErrno(-result);
  }
  return kErrorFileNotFound;  // a socket of a third kind
}

OsCode PipeClient::Read(void* buffer, std::size_t count, std::size_t& got) {
  got = 0;
  if (stopped_.load()) return kPipeStopped;
  if (fd_ < 0) return kErrorInvalidHandle;
  if (next_ == end_ && count > 0) {
    if (OsCode code = Fill(); code != kNoError) return code;
  }
  std::size_t take = end_ - next_ < count ? end_ - next_ : count;
  std::memcpy(buffer, buffer_.get() + next_, take);
  next_ += take;
  got = take;
  return mode_ == PipeMode::Message && next_ < end_ ? kErrorMoreData : kNoError;
}

OsCode PipeClient::Fill() {
  next_ = end_ = 0;
  // In message mode MSG_TRUNC makes the call tell a message's full length; a message
  // longer than the buffer keeps what fits, and one of no bytes cannot be told from the
  // end of the pipe (our servers send neither).
  const int flags = mode_ == PipeMode::Message ? MSG_TRUNC : 0;
  ssize_t n = calls_.Receive(fd_, buffer_.get(), kMaxPipeMessage, flags);
  if (stopped_.load()) return kPipeStopped;
  if (n == 0 || n == -ECONNRESET || n == -EPIPE || n == -ENOTCONN) return kErrorPipeNotConnected;
  if (n < 0) return OsCodeFromErrno(static_cast<int>(-n));
  end_ = static_cast<std::size_t>(n) < kMaxPipeMessage ? static_cast<std::size_t>(n) : kMaxPipeMessage;
  return kNoError;
}

void PipeClient::Shutdown() {
  stopped_.store(true);
  std::lock_guard<std::mutex> hold(fdLock_);
  if (fd_ >= 0) calls_.Shutdown(fd_, SHUT_RDWR);
}

void PipeClient::Close() {
  std::lock_guard<std::mutex> hold(fdLock_);
  if (fd_ >= 0) calls_.Close(fd_);
  fd_ = -1;
  next_ = end_ = 0;
}

}  // namespace qw
