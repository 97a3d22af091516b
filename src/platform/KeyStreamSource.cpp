#include "platform/KeyStreamSource.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qw {

KeyStreamSource::KeyStreamSource(int fd, Mode mode, Syscalls& sys) : fd_(fd), mode_(mode), sys_(sys) {
  if (mode_ == Mode::Terminal && tcgetattr(fd_, &savedTerminal_) == 0) {
    termios raw = savedTerminal_;
    // One key at a time, no echo; Enter stays CR (13) and Ctrl+S/Ctrl+Q reach the
    // program. Ctrl+C keeps its signal, which ends the program as Esc does.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IXON));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    restoreTerminal_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
  }
}

KeyStreamSource::~KeyStreamSource() {
  if (restoreTerminal_) tcsetattr(fd_, TCSANOW, &savedTerminal_);
}

KeyStreamSource::Mode KeyStreamSource::ModeFor(int fd) { return isatty(fd) ? Mode::Terminal : Mode::Bytes; }

void KeyStreamSource::Take(const unsigned char* bytes, std::size_t count) {
  if (head_ == keys_.size()) {
    keys_.clear();
    head_ = 0;
  }
  if (mode_ == Mode::Bytes) {
    keys_.append(reinterpret_cast<const char*>(bytes), count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) decoder_.Feed(bytes[i], keys_);
}

void KeyStreamSource::Pull(int timeoutMs) {
  if (inputEnded_) return;
  const bool escPending = decoder_.Waiting();
  int wait = timeoutMs;
  if (escPending) {
    // Only wait for the rest of a sequence as long as a terminal takes to send it.
    auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastInput_).count();
    int left = static_cast<int>(std::max<long long>(0, KeyDecoder::kEscTimeoutMs - since));
    wait = wait < 0 ? left : std::min(wait, left);
  }
  pollfd p{fd_, POLLIN, 0};
  int ready = sys_.Poll(&p, 1, wait);
  if (ready == -EINTR) return;
  if (ready < 0 || (ready > 0 && (p.revents & POLLNVAL))) {
    inputEnded_ = true;
  } else if (ready > 0) {
    unsigned char block[256];
    ssize_t n = sys_.Read(fd_, block, sizeof block);
    if (n > 0) {
      lastInput_ = Clock::now();
      Take(block, static_cast<std::size_t>(n));
    } else if (n != -EAGAIN && n != -EWOULDBLOCK) {
      inputEnded_ = true;  // end of input, or it cannot be read any more
    }
  }
  if (decoder_.Waiting() &&
      (inputEnded_ || Clock::now() - lastInput_ >= std::chrono::milliseconds(KeyDecoder::kEscTimeoutMs))) {
    if (head_ == keys_.size()) {
      keys_.clear();
      head_ = 0;
    }
    decoder_.Expire(keys_);
  }
  NoteDrained();
}

void KeyStreamSource::NoteDrained() {
  if (inputEnded_ && !HaveKey()) drained_ = true;
}

bool KeyStreamSource::KeyWaiting() {
  if (!HaveKey()) Pull(0);
  return HaveKey();
}

int KeyStreamSource::ReadKey(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  for (;;) {
    if (HaveKey()) {
      int key = static_cast<unsigned char>(keys_[head_++]);
      NoteDrained();
      return key;
    }
    if (inputEnded_) return -1;  // no key will come: no use waiting for one
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = static_cast<int>(std::max<long long>(0, left));
    }
    Pull(wait);
    if (!HaveKey() && timeoutMs >= 0 && Clock::now() >= deadline) return -1;
  }
}

bool KeyStreamSource::Ended() const {
  // Keys still waiting are delivered first: the reading thread sets drained_ once the
  // input has ended and the last key is gone.
  return drained_;
}

}  // namespace qw
