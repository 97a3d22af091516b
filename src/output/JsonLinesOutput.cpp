#include "output/JsonLinesOutput.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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
                                 std::size_t capacity)
    : QueuedConsumer(bus, std::move(name), "objects", capacity),
      fd_(fd),
      closeAtEnd_(closeAtEnd),
      frames_(receiver),
      stations_(receiver) {}

JsonLinesOutput::~JsonLinesOutput() {
  Finish();
  if (closeAtEnd_ && ::close(fd_) != 0 && !Failed()) Bus().Tell(" " + Name() + ": " + std::strerror(errno));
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

// The lines go out in as few writes as the system takes: one gathering write of up to
// IOV_MAX lines, again from where a short write stopped.
void JsonLinesOutput::Consume(std::span<std::string> items) {
  std::size_t next = 0;    // the first line not yet handed to a write
  std::size_t offset = 0;  // how much of it was written already
  while (next < items.size()) {
    iovecs_.clear();
    for (std::size_t i = next; i < items.size() && iovecs_.size() < IOV_MAX; ++i) {
      const std::size_t skip = i == next ? offset : 0;
      iovecs_.push_back({items[i].data() + skip, items[i].size() - skip});
    }
    const ssize_t n = ::writev(fd_, iovecs_.data(), static_cast<int>(iovecs_.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      failed_ = true;
      StopTaking();
      Bus().Tell(" " + Name() + ": " + std::strerror(error) + "; no more is written there");
      return;
    }
    // Past the lines written whole, into the one a short write cut.
    auto written = static_cast<std::size_t>(n);
    while (next < items.size() && written >= items[next].size() - offset) {
      written -= items[next].size() - offset;
      offset = 0;
      ++next;
    }
    offset += written;
  }
}

}  // namespace qw
