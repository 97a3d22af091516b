#include "sources/SourceReader.h"

#include "link/FrameSink.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"
#include "support/ThreadStart.h"
#include "ui/ConsoleOutput.h"
#include "ui/ExitRequest.h"
#include "ui/MonitorLock.h"
#include "ui/Screen.h"

namespace qw {
namespace {

// " Quelle", with the source's name when it is one of several.
ShortText SourceWord(std::string_view label) {
  ShortText word(" Quelle");
  if (!label.empty()) {
    word += " ";
    word += label;
  }
  return word;
}

// The text of the last notice.
ShortText MalformedNotice(std::string_view label, std::uint32_t count) {
  ShortText line = SourceWord(label);
  line += ": ";
  line += LongToText(static_cast<std::int32_t>(count));
  line += count == 1 ? " fehlerhafter Rahmen ausgelassen" : " fehlerhafte Rahmen ausgelassen";
  return line;
}

// KISS command frames are no AX.25 frames; how many the source passed over.
ShortText KissCommandsNotice(std::string_view label, std::uint32_t count) {
  ShortText line = SourceWord(label);
  line += ": ";
  line += LongToText(static_cast<std::int32_t>(count));
  line += " KISS-Befehlsrahmen (TXDELAY, P, SLOTTIME ...) übergangen"_cp;
  return line;
}

// The line that tells the end of the source, with the number of frames it gave. At a
// terminal the monitor goes on after the last source has ended until a key ends it, and
// the line says which.
ShortText EndedNotice(std::string_view label, std::uint32_t frames, bool interactive) {
  ShortText line = SourceWord(label);
  line += " beendet nach ";
  line += LongToText(static_cast<std::int32_t>(frames));
  line += " Rahmen";
  if (interactive) line += "; ESC=Ende";
  return line;
}

}  // namespace

SourceReader::SourceReader(std::unique_ptr<FrameSource> source, const LinkReaderContext& context)
    : source_(std::move(source)), context_(context), noticeAttr_(context.screen.Out().TextAttr()) {
  source_->SetNotices(this);
}

SourceReader::~SourceReader() {
  Stop();
  Join();
}

bool SourceReader::Start() {
  return StartThread(thread_, [this] { Run(); });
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
  std::uint32_t frames = 0;
  bool ended = false;
  while (!stopping()) {
    if (source_->Next(frame_) != FrameSource::Result::Frame) {
      ended = !stopping();
      break;
    }
    ++frames;
    frame_.sourceIndex = context_.sourceIndex;
    if (tap_) tap_->OnFrame(frame_);
    // Held back while the display is paused; the monitor lock is held for the frame.
    const Screen::FrameTurn turn(context_.screen, stopping_);
    if (!turn.Entered()) break;
    context_.sink.ProcessFrame(frame_);
  }
  const std::string_view label = context_.label;
  if (const std::uint32_t malformed = source_->Malformed(); malformed > 0) {
    MonitorLock::Guard hold(context_.screen.Lock());
    WriteNotice(MalformedNotice(label, malformed));
  }
  if (const std::uint32_t commands = source_->KissCommands(); commands > 0) {
    MonitorLock::Guard hold(context_.screen.Lock());
    WriteNotice(KissCommandsNotice(label, commands));
  }
  // One of several sources ends the link only as the last of them.
  const bool last = context_.group == nullptr || context_.group->SourceEnded();
  if (ended) {
    MonitorLock::Guard hold(context_.screen.Lock());
    WriteNotice(EndedNotice(label, frames, context_.screen.Interactive() && last));
  }
  if (source_->EndedDamaged()) context_.exit.ReportFailure(kDamagedSourceExitCode);
  if (last) context_.linkClosed = true;
}

void SourceReader::OnSourceNotice(std::string_view line) {
  const Screen::FrameTurn turn(context_.screen, stopping_);
  if (turn.Entered()) WriteNotice(line);
}

void SourceReader::OnMalformed(const MalformedFrame& frame) {
  const Screen::FrameTurn turn(context_.screen, stopping_);
  if (!turn.Entered()) return;
  MalformedFrame ours = frame;
  ours.sourceIndex = context_.sourceIndex;
  context_.sink.ProcessMalformed(ours);
  if (context_.screen.StatusPage() == kStatisticsPage) context_.screen.DrawStatus();
}

void SourceReader::WriteNotice(std::string_view line) { context_.screen.Out().WriteNotice(line, noticeAttr_); }

}  // namespace qw
