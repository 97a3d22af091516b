#pragma once
// LiveRing: the recent events of the web view's live stream, each the text of one
// WebSocket message with its sequence number (1, 2, ...), in a ring of a fixed number of
// entries. The event stream's consumer appends; every browser's socket reads from its own
// position, so that a message is made once for all of them, and a socket that falls
// further behind than the ring holds learns how many it missed. A browser that comes back
// asks for its position again (from the ring; older ones from the store).
// Thread-safe: one appender, any number of readers.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qw {

class LiveRing {
 public:
  using Entry = std::shared_ptr<const std::string>;

  explicit LiveRing(std::size_t capacity);

  // Appends a message; returns its sequence number. The listener is told afterwards.
  std::uint64_t Append(std::string message);
  // The sequence number the next message will get.
  std::uint64_t Next() const;
  // The oldest sequence number still held (Next() when empty).
  std::uint64_t Oldest() const;

  struct Batch {
    std::vector<Entry> entries;  // from `first` on, in order
    std::uint64_t first = 0;     // the sequence number of entries[0]
    std::uint64_t missed = 0;    // messages from `from` on that the ring no longer holds
  };
  // Up to `max` messages from sequence number `from` on.
  Batch Read(std::uint64_t from, std::size_t max) const;

  // Told after each append, on the appender's thread (the server wakes its sockets).
  void SetListener(std::function<void()> listener);

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> ring_;
  std::uint64_t next_ = 1;
  std::function<void()> listener_;
};

}  // namespace qw
