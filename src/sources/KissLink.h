#pragma once
// KissLink: the byte connection to a receiver (a KISS TNC on TCP or a serial line, an
// AGWPE server on TCP), as the link sources use it: open, write what the peer must hear
// first, read what has arrived, close, open again.
//
// Every wait of a link (connecting, reading) also watches a KissWakeup, so that Stop()
// on another thread ends it at once instead of after the next byte from the TNC.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qw {

// How often a wait looks at a wake-up's flag where it has no descriptor to watch.
inline constexpr int kWakeupFallbackMs = 200;

// A wake-up that any thread may signal and that a poll() can watch: a flag and an
// eventfd that stays readable once signalled (a stop is final).
class KissWakeup {
 public:
  KissWakeup();
  ~KissWakeup();
  KissWakeup(const KissWakeup&) = delete;
  KissWakeup& operator=(const KissWakeup&) = delete;

  void Signal();
  bool Signalled() const;
  // The descriptor to watch for POLLIN; -1 when none could be made (then only the
  // bounded waits below notice a stop).
  int Fd() const { return fd_; }
  // Waits `ms` milliseconds or until signalled; false when signalled.
  bool Sleep(int ms) const;

 private:
  std::atomic<bool> signalled_{false};
  int fd_ = -1;
};

class KissLink {
 public:
  enum class ReadResult { Bytes, Lost, Woken };

  virtual ~KissLink() = default;
  // Connects or opens; false with the reason in `error` (for the user, e.g. "Connection
  // refused"). Ends early, false, when `wakeup` is signalled.
  virtual bool Open(const KissWakeup& wakeup, std::string& error) = 0;
  // Waits for bytes and reads what is there into `into`: Bytes with `got` > 0; Lost
  // when the connection has ended or failed (reason in `error`; call Close); Woken when
  // nothing was read for another reason (`wakeup` signalled, a signal cut the wait
  // short): look at the stop flag and read again.
  virtual ReadResult Read(std::span<std::uint8_t> into, const KissWakeup& wakeup, std::size_t& got,
                          std::string& error) = 0;
  // Writes all of `bytes` (waiting while the peer is slow to take them); false with the
  // reason in `error` when the connection failed or `wakeup` was signalled.
  virtual bool Write(std::span<const std::uint8_t> bytes, const KissWakeup& wakeup, std::string& error) = 0;
  virtual void Close() = 0;
  // What the link connects to, for notices and messages: "127.0.0.1:8001", "/dev/ttyUSB0".
  virtual std::string Name() const = 0;
  // What the name led to on the connection opened last, where that is not the name
  // itself (a symbolic link such as Direwolf's /tmp/kisstnc: "pts/5", the device below
  // /dev without it); empty otherwise.
  virtual std::string Target() const { return {}; }
};

// The text of an errno value, for a link's error reasons.
std::string KissErrnoText(int error);

}  // namespace qw
