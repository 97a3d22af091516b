#pragma once
// A monitor pipe whose bytes are a fuzz input, and the monitor side a pipe reader works
// against (a screen that never waits, the frame pipeline with every decoder behind it).
//
// The pipe is served through the system-call seam: the pipe folders look safe, the
// connect succeeds for the mode asked for, and each receive delivers the next part of
// the input: in byte mode pieces of 1 to 64 bytes in a pattern the input chooses, in
// message mode one message (a length byte L, then L + 1 bytes). After the input the
// server has hung up.

#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "decode/DecodeContext.h"
#include "link/FramePipeline.h"
#include "link/LinkClosedFlag.h"
#include "link/LinkReader.h"
#include "link/PidCounters.h"
#include "link/ReplayRecorder.h"
#include "platform/PipeMode.h"
#include "platform/Syscalls.h"
#include "settings/Settings.h"
#include "ui/ExitRequest.h"
#include "ui/KeyRouter.h"
#include "ui/MonitorLock.h"
#include "ui/Screen.h"

namespace qw::fuzz {

class InputPipeCalls : public Syscalls {
 public:
  static constexpr int kDataFd = 1000;  // the first pipe opened; any other is silent

  InputPipeCalls(PipeMode mode, std::uint8_t pattern, ByteView stream)
      : mode_(mode), pattern_(pattern), stream_(stream) {}

  int Stat(const char*, struct stat& info) override {
    info = {};
    info.st_mode = S_IFDIR | 0700;
    info.st_uid = UserId();
    return 0;
  }
  int Lstat(const char* path, struct stat& info) override { return Stat(path, info); }
  int Socket(int type) override {
    const int kind = type & ~SOCK_CLOEXEC;
    lastKind_ = kind;
    return kDataFd + sockets_++;
  }
  int Connect(int, const sockaddr_un&) override {
    const int wanted = mode_ == PipeMode::Byte ? SOCK_STREAM : SOCK_SEQPACKET;
    return lastKind_ == wanted ? 0 : -EPROTOTYPE;
  }
  ssize_t Receive(int fd, void* buffer, std::size_t count, int) override {
    if (fd != firstConnected_ && firstConnected_ >= 0) return 0;
    if (firstConnected_ < 0) firstConnected_ = fd;
    if (pos_ >= stream_.size()) return 0;  // hung up
    std::size_t length;
    if (mode_ == PipeMode::Message) {
      length = std::size_t{stream_[pos_++]} + 1;
    } else {
      length = 1 + (pattern_ * 7u + step_ * 13u) % 64u;
      ++step_;
    }
    const std::size_t left = stream_.size() - pos_;
    if (length > left) length = left;
    if (length == 0) return 0;
    std::memcpy(buffer, stream_.data() + pos_, length < count ? length : count);
    pos_ += length;
    // In message mode the call tells the whole message's length (MSG_TRUNC).
    return static_cast<ssize_t>(mode_ == PipeMode::Message ? length : (length < count ? length : count));
  }
  int Shutdown(int, int) override { return 0; }
  int Close(int) override { return 0; }
  int Poll(pollfd* fds, nfds_t count, int) override {
    for (nfds_t i = 0; i < count; ++i) fds[i].revents = fds[i].events;
    return static_cast<int>(count);
  }
  uid_t UserId() override { return 4242; }

 private:
  PipeMode mode_;
  std::uint8_t pattern_;
  ByteView stream_;
  std::size_t pos_ = 0;
  unsigned step_ = 0;
  int sockets_ = 0;
  int lastKind_ = 0;
  int firstConnected_ = -1;
};

// The monitor side of a link reader, in line mode: a pipe error is written as a line and
// nothing waits for a key.
struct ReaderRig {
  ReaderRig() {
    settings.Beep = false;
    console.out.SelectMonitorWindow(settings.Farbe_Moni_Default);
  }
  LinkReaderContext Context() { return LinkReaderContext{pipeline, screen, linkClosed, exit}; }

  Console console;
  Settings settings;
  NoKeys keys;
  KeyRouter router{keys};
  SilentSpeaker speaker;
  MonitorLock lock;
  Screen screen{console.out, settings, lock, router, speaker, false};
  ExitRequest exit;
  DecodeContext ctx{console.out, settings};
  ReplayRecorder replay{console.out, exit};
  PidCounters counters;
  FramePipeline pipeline{ctx, speaker, replay, counters, lock, exit};
  LinkClosedFlag linkClosed;
};

}  // namespace qw::fuzz
