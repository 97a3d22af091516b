#pragma once
// JsonLinesOutput: the JSON Lines file of the machine-readable output (--json-out FILE,
// "-" for stdout), a queued consumer of the event stream (events/QueuedConsumer.h): on
// the reader thread each frame, malformed frame and heard station becomes its JSON
// object and a line end (JsonFrame.h, JsonHeard.h); the consumer's thread writes what
// waits with as few system calls as it can (a batch in one write). A slow disk holds a replay
// back and a stuck one is given up on, by the queue's rule; a live source never waits.
//
// After a failed write nothing more is written: the failure is told once (through the
// bus's notices) and every later object is dropped and counted.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "events/QueuedConsumer.h"
#include "output/JsonFrame.h"
#include "output/JsonHeard.h"
#include "platform/Syscalls.h"

namespace qw {

// When the file is renamed away and a new one begun: never, when the local date changes
// (the old file is named FILE.YYYY-MM-DD, the date of its lines), or when the next batch
// would take it past `maxBytes` (FILE.YYYY-MM-DDTHHMMSS, the time it was renamed).
struct JsonRotation {
  enum class Kind { None, Daily, Size };
  Kind kind = Kind::None;
  std::uint64_t maxBytes = 0;
};
// "daily" or a size ("100M", "2G", "500k", or bytes); false when it is neither.
bool ParseJsonRotation(std::string_view text, JsonRotation& rotation);

class JsonLinesOutput final : public QueuedConsumer<std::string> {
 public:
  // Writes to `fd`, closed at the end when `closeAtEnd`; `name` names the output in what
  // is told ("JSON output today.jsonl"), `receiver` is the objects' "source" (--name).
  // The file is written and closed through `calls`.
  JsonLinesOutput(EventBus& bus, int fd, bool closeAtEnd, std::string name, const std::string& receiver,
                  Syscalls& calls = SystemCalls(), std::size_t capacity = kDefaultCapacity);
  ~JsonLinesOutput() override;

  // The file's path, for Reopen and the rotation (not for stdout), and when it is rotated.
  // Before Start.
  void SetFile(std::string path, JsonRotation rotation);
  // Any thread: before the next batch the file is opened again by its path (after
  // logrotate renamed it away); the lines waiting go to the new file, none is lost.
  void Reopen() { reopen_.store(true, std::memory_order_relaxed); }

  // Queues one line as it is (a test's, or an object made elsewhere), by the same rule.
  void Push(std::string_view line);
  // A write failed (cheap: for a look from any thread).
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }

 private:
  bool ItemOfFrame(const FrameEvent& event, std::string& item) override;
  bool ItemOfMalformed(const MalformedEvent& event, std::string& item) override;
  bool ItemOfStation(const StationEvent& event, std::string& item) override;
  void Consume(std::span<std::string> items) override;
  // The consumer's thread: the file opened again by its path (after a rename away, or a
  // rotation's own), the old one closed; a failure is told and the old one kept.
  void OpenAgain();
  // Renames the file for the rotation when it is due.
  void RotateIfDue(std::size_t adding);

  Syscalls& calls_;
  int fd_;
  const bool closeAtEnd_;
  JsonFrameWriter frames_;
  JsonHeardWriter stations_;
  std::string writing_;  // the consumer thread's lines of one batch, written at once
  std::atomic<bool> failed_{false};
  std::atomic<bool> reopen_{false};
  std::string path_;
  JsonRotation rotation_;
  std::uint64_t written_ = 0;  // bytes in the file now
  std::string fileDate_;       // the local date (YYYY-MM-DD) of its lines
};

}  // namespace qw
