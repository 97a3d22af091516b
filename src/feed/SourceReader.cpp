#include "feed/SourceReader.h"

#include <chrono>
#include <system_error>

#include "link/FrameSink.h"
#include "ui/ExitRequest.h"
#include "ui/Screen.h"

namespace qw {
namespace {
constexpr auto kPauseLook = std::chrono::milliseconds(300);
constexpr auto kStopLook = std::chrono::milliseconds(20);
}  // namespace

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
    // Held back while the display is paused, looking again every 300 ms.
    while (context_.screen.Paused() && !stopping()) {
      for (auto waited = std::chrono::milliseconds(0); waited < kPauseLook && !stopping(); waited += kStopLook)
        std::this_thread::sleep_for(kStopLook);
    }
    if (stopping()) break;
    context_.sink.ProcessFrame(frame_.header, frame_.Info(), record_);
  }
  context_.linkClosed = true;
}

}  // namespace qw
