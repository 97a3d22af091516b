#pragma once
// The seam between the program and the kernel. Every system call that reads or writes
// the outside (File, PipeClient, PipeServer, the links to a TNC, the machine output) goes
// through one Syscalls object, which they receive by reference; a test derives from it
// and overrides a call to give a short read, a full disk or a failing socket without a
// real fault, or to count calls.
//
// Each call returns what the system call returns, or the negated errno when it fails
// (-ENOSPC rather than -1). Interrupted calls are restarted, except Close (Linux closes
// the descriptor anyway), Connect, ConnectTo and Poll (the caller keeps its deadline).

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qw {

class Syscalls {
 public:
  virtual ~Syscalls() = default;

  // Files; every descriptor is opened close-on-exec.
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual ssize_t Read(int fd, void* buffer, std::size_t count);
  virtual ssize_t Write(int fd, const void* data, std::size_t count);
  // Writes at `offset` without moving the position (pwrite).
  virtual ssize_t WriteAt(int fd, const void* data, std::size_t count, off_t offset);
  // Cuts the file to `length` bytes (ftruncate).
  virtual int Truncate(int fd, off_t length);
  virtual off_t Seek(int fd, off_t offset, int whence);
  virtual int Fstat(int fd, struct stat& info);
  virtual int Stat(const char* path, struct stat& info);
  virtual int Lstat(const char* path, struct stat& info);
  virtual int Close(int fd);
  // Renames without replacing: fails with -EEXIST when `to` exists.
  virtual int Rename(const char* from, const char* to);
  // Renames over an existing `to` in one step (rename(2)): for a file written whole
  // beside the one it replaces.
  virtual int Replace(const char* from, const char* to);
  // Writes what the file holds to the disk (fsync).
  virtual int Sync(int fd);
  virtual int Unlink(const char* path);
  virtual int MakeDirectory(const char* path, mode_t mode);
  virtual int Chmod(const char* path, mode_t mode);
  // The names in a directory, without "." and "..".
  virtual int ListDirectory(const char* path, std::vector<std::string>& names);
  // Takes the exclusive lock of an open file without waiting (flock): 0, or
  // -EWOULDBLOCK while another open file holds it. The lock goes with the descriptor's
  // close, and with the process.
  virtual int LockExclusive(int fd);

  // Unix domain sockets.
  virtual int Socket(int type);
  virtual int Connect(int fd, const sockaddr_un& address);
  virtual int Bind(int fd, const sockaddr_un& address);
  virtual int Listen(int fd, int backlog);
  virtual int Accept(int fd);
  virtual ssize_t Receive(int fd, void* buffer, std::size_t count, int flags);
  virtual ssize_t Send(int fd, const void* data, std::size_t count, int flags);
  virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs);
  virtual int Shutdown(int fd, int how);

  // Network sockets (the TCP links to a TNC): a socket of `family` and `type` (flags
  // such as SOCK_NONBLOCK included), and a connect to any address.
  virtual int NetworkSocket(int family, int type);
  virtual int ConnectTo(int fd, const sockaddr* address, socklen_t length);

  // The user the pipe directories must belong to.
  virtual uid_t UserId();
};

// The calls of the running system. Stateless; shared by every caller that is not a test.
Syscalls& SystemCalls();

}  // namespace qw
