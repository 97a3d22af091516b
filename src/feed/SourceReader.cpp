#include "feed/SourceReader.h"

#include <system_error>

#include "link/FrameSink.h"
#include "ui/ExitRequest.h"
#include "ui/Screen.h"

namespace qw {
SourceReader::SourceReader(std::unique_ptr<FrameSource> source, const LinkReaderContext& context)
    : source_(std::move(source)), context_(context) {}

SourceReader::~SourceReader() {
  Stop();
  Join();
}

bool SourceReader::Start() {
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void SourceReader::Stop() {
  stopping_ = true;
  source_->Stop();
}

void SourceReader::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void SourceReader::Run() {
  auto stopping = [this] { return stopping_.load() || context_.linkClosed.load() || context_.exit.Requested(); };
  while (!stopping()) {
    if (source_->Next(frame_) != FrameSource::Result::Frame) break;
    if (tap_) tap_->OnFrame(frame_);
    // Held back while the display is paused; EnterFrame returns holding the lock.
    if (!context_.screen.EnterFrame(stopping_)) break;
    context_.sink.ProcessFrame(frame_.header, frame_.Info(), record_);
    context_.screen.Lock().Unlock();
  }
  context_.linkClosed = true;
}

}  // namespace qw
