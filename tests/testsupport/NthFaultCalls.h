#pragma once
// System calls that fail once, on the n-th call of one kind (a write, a close or a
// rename, positioned writes and renames over a file counted with their kind), with a
// chosen errno; every other call goes to the system. With n = 0 nothing fails and the
// calls of each kind are only counted, which gives the n to try for a run.

#include <cstddef>

#include "platform/Syscalls.h"

namespace qw::test {

class NthFaultCalls : public Syscalls {
 public:
  enum class Kind { Write, Close, Rename };

  NthFaultCalls() = default;
  NthFaultCalls(Kind kind, int n, int error) : kind_(kind), n_(n), error_(error) {}

  int Count(Kind kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  bool Failed() const { return failed_; }

  ssize_t Write(int fd, const void* data, std::size_t count) override {
    if (Fails(Kind::Write)) return -error_;
    return Syscalls::Write(fd, data, count);
  }
  ssize_t WriteAt(int fd, const void* data, std::size_t count, off_t offset) override {
    if (Fails(Kind::Write)) return -error_;
    return Syscalls::WriteAt(fd, data, count, offset);
  }
  int Close(int fd) override {
    const int result = Syscalls::Close(fd);  // the descriptor is gone either way
    return Fails(Kind::Close) ? -error_ : result;
  }
  int Rename(const char* from, const char* to) override {
    if (Fails(Kind::Rename)) return -error_;
    return Syscalls::Rename(from, to);
  }
  int Replace(const char* from, const char* to) override {
    if (Fails(Kind::Rename)) return -error_;
    return Syscalls::Replace(from, to);
  }

 private:
  bool Fails(Kind kind) {
    const int count = ++counts_[static_cast<std::size_t>(kind)];
    if (kind != kind_ || count != n_) return false;
    failed_ = true;
    return true;
  }

  Kind kind_ = Kind::Write;
  int n_ = 0;
  int error_ = 0;
  int counts_[3] = {0, 0, 0};
  bool failed_ = false;
};

}  // namespace qw::test
