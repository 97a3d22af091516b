#include "output/JsonLinesOutput.h"

#include <cerrno>
#include <cstring>

#include "heard/HeardEvents.h"

namespace qw {
namespace {

// An object as a line.
bool Line(std::string& item, std::string_view object) {
  item.assign(object);
  item.push_back('\n');
  return true;
}

}  // namespace

JsonLinesOutput::JsonLinesOutput(EventBus& bus, int fd, bool closeAtEnd, std::string name, const std::string& receiver,
                                 Syscalls& calls, std::size_t capacity)
    : QueuedConsumer(bus, std::move(name), "objects", capacity),
      calls_(calls),
      fd_(fd),
      closeAtEnd_(closeAtEnd),
      frames_(receiver),
      stations_(receiver) {}

JsonLinesOutput::~JsonLinesOutput() {
  Finish();
  if (!closeAtEnd_) return;
  if (const int closed = calls_.Close(fd_); closed != 0 && !Failed())
    Bus().Tell(" " + Name() + ": " + std::strerror(-closed));
}

void JsonLinesOutput::Push(std::string_view line) {
  // The line goes through the queue as an event's object would.
  PushItem([&](std::string& item) { Line(item, line); });
}

bool JsonLinesOutput::ItemOfFrame(const FrameEvent& event, std::string& item) {
  return Line(item, frames_.Frame(event.Record(), event.Layers()));
}

bool JsonLinesOutput::ItemOfMalformed(const MalformedEvent& event, std::string& item) {
  return Line(item, frames_.Malformed(event.frame.received, event.frame.reason, event.frame.bytes));
}

bool JsonLinesOutput::ItemOfStation(const StationEvent& event, std::string& item) {
  return Line(item, stations_.Station(event.station, event.change, event.when, event.home));
}

void JsonLinesOutput::Consume(std::span<std::string> items) {
  writing_.clear();
  for (const std::string& item : items) writing_.append(item);
  std::size_t done = 0;
  while (done < writing_.size()) {
    const ssize_t n = calls_.Write(fd_, writing_.data() + done, writing_.size() - done);
    if (n <= 0) {
      const int error = n < 0 ? static_cast<int>(-n) : EIO;
      failed_ = true;
      StopTaking();
      Bus().Tell(" " + Name() + ": " + std::strerror(error) + "; no more is written there");
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace qw
