#pragma once
// System calls for the link tests: the real ones, counted, with faults on request.

#include <fcntl.h>

#include <atomic>
#include <cerrno>

#include "platform/Syscalls.h"

namespace qw {

class FaultyCalls : public Syscalls {
 public:
  // Opens made so far, and those of them with O_APPEND.
  std::atomic<int> opens{0};
  std::atomic<int> appendOpens{0};
  // Non-zero: opens with O_APPEND (all opens) fail with this errno.
  int appendOpenError = 0;
  int openError = 0;
  // Non-zero: writes fail with this errno; writeZero: writes take nothing (short write).
  int writeError = 0;
  bool writeZero = false;
  // Non-zero: closes fail with this errno (the descriptor is closed all the same).
  int closeError = 0;

  int Open(const char* path, int flags, mode_t mode) override {
    ++opens;
    if ((flags & O_APPEND) != 0) {
      ++appendOpens;
      if (appendOpenError != 0) return -appendOpenError;
    }
    if (openError != 0) return -openError;
    return Syscalls::Open(path, flags, mode);
  }
  ssize_t Write(int fd, const void* data, std::size_t count) override {
    if (writeError != 0) return -writeError;
    if (writeZero) return 0;
    return Syscalls::Write(fd, data, count);
  }
  int Close(int fd) override {
    int result = Syscalls::Close(fd);
    return closeError != 0 ? -closeError : result;
  }
};

}  // namespace qw
