#pragma once
// The opening side of a named pipe (see PipePath.h for where pipes live). It accepts a
// byte-mode pipe (a stream socket) or a message-mode pipe (a sequenced-packet socket),
// whichever the server made, and reads it with the OS/2 result codes:
//   0    the bytes delivered (in message mode: with the last byte of the message);
//   234  message mode: bytes of the current message remain for the next reads;
//   233  the server has closed the pipe (after every byte it wrote has been read);
//   95   (kPipeStopped) another thread called Shutdown;
//   other codes for other errors.
// Reads are served from a buffer in user space: one system call fetches what is waiting
// (in message mode: one message), so reading byte by byte costs no call per byte.
//
// One thread reads; Shutdown may be called from any thread, also while a read waits.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/OsCodes.h"
#include "platform/PipeMode.h"
#include "platform/Syscalls.h"

namespace qw {

class PipeClient {
 public:
  explicit PipeClient(Syscalls& calls = SystemCalls());
  ~PipeClient();
  PipeClient(const PipeClient&) = delete;
  PipeClient& operator=(const PipeClient&) = delete;

  // Opens the existing pipe `os2Name` ("\PIPE\MON") in `pipeDir`: 0; 2 when there is no
  // such pipe; 3 when its folder is missing; 5 when a folder on the way is not safe
  // (PipePath.h); 231 when the pipe serves another client; 123 for a bad name.
  OsCode Open(std::string_view os2Name, std::string_view pipeDir);
  // The same in DefaultPipeDirectory().
  OsCode Open(std::string_view os2Name);
  bool IsOpen() const { return fd_ >= 0; }
  PipeMode Mode() const { return mode_; }

  // Waits for bytes and delivers up to `count` of what is there: in byte mode at least
  // one byte, in message mode at most the rest of the current message.
  OsCode Read(void* buffer, std::size_t count, std::size_t& got);
  // One byte; codes as Read.
  OsCode ReadByte(std::uint8_t& byte) {
    if (next_ < end_ && !stopped_.load(std::memory_order_relaxed)) {
      byte = buffer_[next_++];
      return mode_ == PipeMode::Message && next_ < end_ ? kErrorMoreData : kNoError;
    }
    std::size_t got = 0;
    return Read(&byte, 1, got);
  }

  // Makes a waiting read (and every later one) return kPipeStopped. Any thread.
  void Shutdown();
  // Closes the pipe. The reading thread only, and not while it reads.
  void Close();

 private:
  OsCode Fill();

  Syscalls& calls_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  PipeMode mode_ = PipeMode::Byte;
  int fd_ = -1;
  std::atomic<bool> stopped_{false};
  std::mutex fdLock_;  // Shutdown on another thread must never meet a closed descriptor
};

}  // namespace qw
