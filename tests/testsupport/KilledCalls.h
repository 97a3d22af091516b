#pragma once
// System calls of a process killed (SIGKILL) just before its n-th call that changes a
// file or directory (a create or truncating open, a write, a truncation, a rename, an
// unlink, a directory made): that call and every call after it, of any kind, fail with
// EIO and change nothing, so the files stay as the killed process left them. With n = 0
// nothing fails and the changing calls are only counted, which gives the n to try.

#include <fcntl.h>

#include <cerrno>

#include "platform/Syscalls.h"

namespace qw::test {

class KilledCalls : public Syscalls {
 public:
  explicit KilledCalls(int n = 0) : n_(n) {}

  int Changes() const { return changes_; }
  bool Killed() const { return killed_; }

  int Open(const char* path, int flags, mode_t mode) override {
    if (Dead((flags & (O_CREAT | O_TRUNC)) != 0)) return -EIO;
    return Syscalls::Open(path, flags, mode);
  }
  ssize_t Read(int fd, void* buffer, std::size_t count) override {
    if (Dead(false)) return -EIO;
    return Syscalls::Read(fd, buffer, count);
  }
  ssize_t Write(int fd, const void* data, std::size_t count) override {
    if (Dead(true)) return -EIO;
    return Syscalls::Write(fd, data, count);
  }
  ssize_t WriteAt(int fd, const void* data, std::size_t count, off_t offset) override {
    if (Dead(true)) return -EIO;
    return Syscalls::WriteAt(fd, data, count, offset);
  }
  int Truncate(int fd, off_t length) override {
    if (Dead(true)) return -EIO;
    return Syscalls::Truncate(fd, length);
  }
  int Stat(const char* path, struct stat& info) override {
    if (Dead(false)) return -EIO;
    return Syscalls::Stat(path, info);
  }
  int Lstat(const char* path, struct stat& info) override {
    if (Dead(false)) return -EIO;
    return Syscalls::Lstat(path, info);
  }
  int Close(int fd) override {
    const int result = Syscalls::Close(fd);  // the descriptor goes with the process
    return killed_ ? -EIO : result;
  }
  int Rename(const char* from, const char* to) override {
    if (Dead(true)) return -EIO;
    return Syscalls::Rename(from, to);
  }
  int Replace(const char* from, const char* to) override {
    if (Dead(true)) return -EIO;
    return Syscalls::Replace(from, to);
  }
  int Unlink(const char* path) override {
    if (Dead(true)) return -EIO;
    return Syscalls::Unlink(path);
  }
  int MakeDirectory(const char* path, mode_t mode) override {
    if (Dead(true)) return -EIO;
    return Syscalls::MakeDirectory(path, mode);
  }

 private:
  // True from the kill on; a changing call counts towards it.
  bool Dead(bool changes) {
    if (killed_) return true;
    if (changes && ++changes_ == n_) killed_ = true;
    return killed_;
  }

  int n_;
  int changes_ = 0;
  bool killed_ = false;
};

}  // namespace qw::test
