#pragma once
// A Syscalls whose calls a test can replace one by one; the others go to the system.
// (A test that needs another call changed derives from it.)
// Receive calls are counted (the count may be read from another thread).

#include <atomic>
#include <functional>

#include "platform/Syscalls.h"

namespace qw {

class ScriptedCalls : public Syscalls {
 public:
  std::function<int(const char*, int, mode_t)> open;
  std::function<ssize_t(int, void*, std::size_t)> read;
  std::function<ssize_t(int, const void*, std::size_t)> write;
  std::function<int(int)> close;
  std::function<ssize_t(int, void*, std::size_t, int)> receive;
  std::function<uid_t()> userId;
  std::atomic<int> receiveCalls{0};

  int Open(const char* path, int flags, mode_t mode) override {
    return open ? open(path, flags, mode) : Syscalls::Open(path, flags, mode);
  }
  ssize_t Read(int fd, void* buffer, std::size_t count) override {
    return read ? read(fd, buffer, count) : Syscalls::Read(fd, buffer, count);
  }
  ssize_t Write(int fd, const void* data, std::size_t count) override {
    return write ? write(fd, data, count) : Syscalls::Write(fd, data, count);
  }
  int Close(int fd) override {
    if (!close) return Syscalls::Close(fd);
    Syscalls::Close(fd);
    return close(fd);
  }
  ssize_t Receive(int fd, void* buffer, std::size_t count, int flags) override {
    ++receiveCalls;
    return receive ? receive(fd, buffer, count, flags) : Syscalls::Receive(fd, buffer, count, flags);
  }
  uid_t UserId() override { return userId ? userId() : Syscalls::UserId(); }

  // The real calls, for a replacement that changes only part of what they do.
  ssize_t SystemRead(int fd, void* buffer, std::size_t count) { return Syscalls::Read(fd, buffer, count); }
  ssize_t SystemWrite(int fd, const void* data, std::size_t count) { return Syscalls::Write(fd, data, count); }
  ssize_t SystemReceive(int fd, void* buffer, std::size_t count, int flags) {
    return Syscalls::Receive(fd, buffer, count, flags);
  }
};

}  // namespace qw
