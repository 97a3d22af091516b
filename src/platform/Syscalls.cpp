#include "platform/Syscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace qw {
namespace {

// The result of a call that reports failure as -1 with errno: the result, or -errno.
template <typename T>
T Checked(T result) {
  return result < 0 ? static_cast<T>(-errno) : result;
}

// Restarts a call that a signal interrupted.
template <typename Call>
auto Restarting(Call call) {
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return Checked(result);
  }
}

}  // namespace

int Syscalls::Open(const char* path, int flags, mode_t mode) {
  return Restarting([&] { return ::open(path, flags | O_CLOEXEC, mode); });
}

ssize_t Syscalls::Read(int fd, void* buffer, std::size_t count) {
  return Restarting([&] { return ::read(fd, buffer, count); });
}

ssize_t Syscalls::Write(int fd, const void* data, std::size_t count) {
  return Restarting([&] { return ::write(fd, data, count); });
}

ssize_t Syscalls::WriteAt(int fd, const void* data, std::size_t count, off_t offset) {
  return Restarting([&] { return ::pwrite(fd, data, count, offset); });
}

int Syscalls::Truncate(int fd, off_t length) {
  return Restarting([&] { return ::ftruncate(fd, length); });
}

off_t Syscalls::Seek(int fd, off_t offset, int whence) { return Checked(::lseek(fd, offset, whence)); }

int Syscalls::Fstat(int fd, struct stat& info) { return Checked(::fstat(fd, &info)); }

int Syscalls::Stat(const char* path, struct stat& info) { return Checked(::stat(path, &info)); }

int Syscalls::Lstat(const char* path, struct stat& info) { return Checked(::lstat(path, &info)); }

int Syscalls::Close(int fd) { return Checked(::close(fd)); }

int Syscalls::LockExclusive(int fd) {
  return Restarting([&] { return ::flock(fd, LOCK_EX | LOCK_NB); });
}

int Syscalls::Rename(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -errno;
  // A file system without RENAME_NOREPLACE: a hard link fails on an existing target too.
  // (Directories cannot be linked; they are renamed only where the target is absent.)
  struct stat info {};
  if (::lstat(from, &info) != 0) return -errno;
  if (S_ISDIR(info.st_mode)) {
    if (::lstat(to, &info) == 0) return -EEXIST;
    return Checked(::rename(from, to));
  }
  if (::link(from, to) != 0) return -errno;
  return Checked(::unlink(from));
}

int Syscalls::Replace(const char* from, const char* to) { return Checked(::rename(from, to)); }

int Syscalls::Sync(int fd) {
  return Restarting([&] { return ::fsync(fd); });
}

int Syscalls::Unlink(const char* path) { return Checked(::unlink(path)); }

int Syscalls::MakeDirectory(const char* path, mode_t mode) { return Checked(::mkdir(path, mode)); }

int Syscalls::Chmod(const char* path, mode_t mode) { return Checked(::chmod(path, mode)); }

int Syscalls::ListDirectory(const char* path, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(path);
  if (dir == nullptr) return -errno;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  const int error = errno;
  ::closedir(dir);
  return error != 0 ? -error : 0;
}

int Syscalls::Socket(int type) { return Checked(::socket(AF_UNIX, type | SOCK_CLOEXEC, 0)); }

int Syscalls::Connect(int fd, const sockaddr_un& address) {
  return Checked(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

int Syscalls::Bind(int fd, const sockaddr_un& address) {
  return Checked(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address));
}

int Syscalls::Listen(int fd, int backlog) { return Checked(::listen(fd, backlog)); }

int Syscalls::Accept(int fd) {
  return Restarting([&] { return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC); });
}

ssize_t Syscalls::Receive(int fd, void* buffer, std::size_t count, int flags) {
  return Restarting([&] { return ::recv(fd, buffer, count, flags); });
}

ssize_t Syscalls::Send(int fd, const void* data, std::size_t count, int flags) {
  return Restarting([&] { return ::send(fd, data, count, flags | MSG_NOSIGNAL); });
}

int Syscalls::Poll(pollfd* fds, nfds_t count, int timeoutMs) { return Checked(::poll(fds, count, timeoutMs)); }

int Syscalls::Shutdown(int fd, int how) { return Checked(::shutdown(fd, how)); }

int Syscalls::NetworkSocket(int family, int type) { return Checked(::socket(family, type | SOCK_CLOEXEC, 0)); }

int Syscalls::ConnectTo(int fd, const sockaddr* address, socklen_t length) {
  return Checked(::connect(fd, address, length));
}

uid_t Syscalls::UserId() { return ::geteuid(); }

Syscalls& SystemCalls() {
  static Syscalls calls;
  return calls;
}

}  // namespace qw
