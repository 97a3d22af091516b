#include "output/JsonLinesOutput.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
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

// The local date or date and time of now.
std::string Stamp(bool withTime) {
  const std::time_t t = std::time(nullptr);
  std::tm when{};
  localtime_r(&t, &when);
  char text[32];
  std::strftime(text, sizeof(text), withTime ? "%Y-%m-%dT%H%M%S" : "%Y-%m-%d", &when);
  return text;
}

}  // namespace

bool ParseJsonRotation(std::string_view text, JsonRotation& rotation) {
  if (text == "daily") {
    rotation = {JsonRotation::Kind::Daily, 0};
    return true;
  }
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || number == 0) return false;
  const std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
  std::uint64_t scale = 1;
  if (unit == "k" || unit == "K")
    scale = 1ull << 10;
  else if (unit == "M")
    scale = 1ull << 20;
  else if (unit == "G")
    scale = 1ull << 30;
  else if (!unit.empty())
    return false;
  if (number > UINT64_MAX / scale) return false;
  rotation = {JsonRotation::Kind::Size, number * scale};
  return true;
}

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
  const MalformedFrame& frame = event.frame;
  return Line(item, frames_.Malformed(frame.received, frame.reason, frame.bytes, frame.port, frame.portName));
}

bool JsonLinesOutput::ItemOfStation(const StationEvent& event, std::string& item) {
  return Line(item, stations_.Station(event.station, event.change, event.when, event.home, event.portName));
}

void JsonLinesOutput::SetFile(std::string path, JsonRotation rotation) {
  path_ = std::move(path);
  rotation_ = rotation;
  struct stat info {};
  if (calls_.Fstat(fd_, info) == 0) written_ = static_cast<std::uint64_t>(info.st_size);
  fileDate_ = Stamp(false);
}

void JsonLinesOutput::OpenAgain() {
  const int fd = calls_.Open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    Bus().Tell(" " + Name() + ": cannot open it again: " + std::strerror(-fd) + "; writing on to the old file");
    return;
  }
  if (const int closed = calls_.Close(fd_); closed != 0)
    Bus().Tell(" " + Name() + ": closing the old file: " + std::strerror(-closed));
  fd_ = fd;
  struct stat info {};
  written_ = calls_.Fstat(fd_, info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  fileDate_ = Stamp(false);
}

void JsonLinesOutput::RotateIfDue(std::size_t adding) {
  const std::string today = Stamp(false);
  std::string to;
  if (rotation_.kind == JsonRotation::Kind::Daily && today != fileDate_ && written_ > 0) {
    // The old file is named by the date of its lines.
    to = path_ + "." + fileDate_;
  } else if (rotation_.kind == JsonRotation::Kind::Size && written_ > 0 && written_ + adding > rotation_.maxBytes) {
    to = path_ + "." + Stamp(true);
  } else {
    if (written_ == 0) fileDate_ = today;
    return;
  }
  // A name taken already (two rotations in one second) gets a number.
  std::string free = to;
  int rename = calls_.Rename(path_.c_str(), free.c_str());
  for (int n = 2; rename == -EEXIST && n < 1000; ++n) {
    free = to + "-" + std::to_string(n);
    rename = calls_.Rename(path_.c_str(), free.c_str());
  }
  if (rename != 0) {
    Bus().Tell(" " + Name() + ": cannot rename it to " + to + ": " + std::strerror(-rename));
    fileDate_ = today;
    written_ = 0;  // told once a period, not for every batch
    return;
  }
  OpenAgain();
}

void JsonLinesOutput::Consume(std::span<std::string> items) {
  writing_.clear();
  for (const std::string& item : items) writing_.append(item);
  if (!path_.empty()) {
    if (reopen_.exchange(false, std::memory_order_relaxed)) OpenAgain();
    if (rotation_.kind != JsonRotation::Kind::None) RotateIfDue(writing_.size());
  }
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
  written_ += writing_.size();
}

}  // namespace qw
