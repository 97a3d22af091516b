#include "output/JsonLinesOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "heard/HeardEvents.h"

namespace qw {

JsonLinesOutput::JsonLinesOutput(EventBus& bus, int fd, bool closeAtEnd, std::string name, const std::string& receiver,
                                 std::size_t capacity)
    : QueuedConsumer(bus, std::move(name), "objects", capacity),
      fd_(fd),
      closeAtEnd_(closeAtEnd),
      frames_(receiver),
      stations_(receiver) {}

JsonLinesOutput::~JsonLinesOutput() {
  Finish();
  if (closeAtEnd_ && ::close(fd_) != 0 && !Failed())
    Bus().Tell(" " + Name() + ": " + std::strerror(errno));
}

void JsonLinesOutput::Push(std::string_view line) {
  // The line goes through the queue as an event's object would.
  PushItem([&](std::string& item) { item.assign(line); });
}

bool JsonLinesOutput::ItemOfFrame(const FrameEvent& event, std::string& item) {
  item.assign(frames_.Frame(event.Record(), event.Layers()));
  return true;
}

bool JsonLinesOutput::ItemOfMalformed(const MalformedEvent& event, std::string& item) {
  item.assign(frames_.Malformed(event.frame.received, event.frame.reason, event.frame.bytes));
  return true;
}

bool JsonLinesOutput::ItemOfStation(const StationEvent& event, std::string& item) {
  item.assign(stations_.Station(event.station, event.change, event.when, event.home));
  return true;
}

void JsonLinesOutput::Consume(std::span<std::string> items) {
  writing_.clear();
  for (const std::string& item : items) {
    writing_.append(item);
    writing_.push_back('\n');
  }
  std::size_t done = 0;
  while (done < writing_.size()) {
    const ssize_t n = ::write(fd_, writing_.data() + done, writing_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      failed_ = true;
      StopTaking();
      Bus().Tell(" " + Name() + ": " + std::strerror(error) + "; no more is written there");
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace qw
