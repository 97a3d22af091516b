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

#include <string>
#include <string_view>

#include "events/QueuedConsumer.h"
#include "output/JsonFrame.h"
#include "output/JsonHeard.h"
#include "platform/Syscalls.h"

namespace qw {

class JsonLinesOutput final : public QueuedConsumer<std::string> {
 public:
  // Writes to `fd`, closed at the end when `closeAtEnd`; `name` names the output in what
  // is told ("JSON output today.jsonl"), `receiver` is the objects' "source" (--name).
  // The file is written and closed through `calls`.
  JsonLinesOutput(EventBus& bus, int fd, bool closeAtEnd, std::string name, const std::string& receiver,
                  Syscalls& calls = SystemCalls(), std::size_t capacity = kDefaultCapacity);
  ~JsonLinesOutput() override;

  // Queues one line as it is (a test's, or an object made elsewhere), by the same rule.
  void Push(std::string_view line);
  // A write failed (cheap: for a look from any thread).
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }

 private:
  bool ItemOfFrame(const FrameEvent& event, std::string& item) override;
  bool ItemOfMalformed(const MalformedEvent& event, std::string& item) override;
  bool ItemOfStation(const StationEvent& event, std::string& item) override;
  void Consume(std::span<std::string> items) override;

  Syscalls& calls_;
  const int fd_;
  const bool closeAtEnd_;
  JsonFrameWriter frames_;
  JsonHeardWriter stations_;
  std::string writing_;  // the consumer thread's lines of one batch, written at once
  std::atomic<bool> failed_{false};
};

}  // namespace qw
