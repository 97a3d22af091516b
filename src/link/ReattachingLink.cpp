#include "link/ReattachingLink.h"

#include <algorithm>
#include <chrono>

#include "link/FrameSink.h"
#include "support/Numbers.h"
#include "ui/ConsoleOutput.h"
#include "ui/ExitRequest.h"
#include "ui/MonitorLock.h"
#include "ui/Screen.h"

namespace qw {

ReattachingLink::ReattachingLink(std::unique_ptr<PipeAttacher> attacher, const LinkReaderContext& context,
                                 bool reattach, int firstPauseMs, int longestPauseMs)
    : attacher_(std::move(attacher)),
      context_(context),
      reattach_(reattach),
      pause_(firstPauseMs, longestPauseMs),
      noticeAttr_(context.screen.Out().TextAttr()),
      thread_(context.exit, [this] { Unblock(); }) {}

void ReattachingLink::Unblock() {
  std::lock_guard<std::mutex> hold(mutex_);
  if (current_ != nullptr) current_->Stop();
  woken_.notify_all();
}

bool ReattachingLink::Pause(int ms) {
  std::unique_lock<std::mutex> hold(mutex_);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // The end of the program, asked for by another thread, is seen at least every 100 ms.
  while (!thread_.Stopping()) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return true;
    woken_.wait_for(hold, std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(100)));
  }
  return false;
}

bool ReattachingLink::RunAttachment(std::unique_ptr<PipeAttachment> reader) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (thread_.Stopping()) return false;
    current_ = reader.get();
  }
  const auto since = std::chrono::steady_clock::now();
  reader->Run(reattach_ ? static_cast<StatusDisplay*>(this) : nullptr);
  {
    std::lock_guard<std::mutex> hold(mutex_);
    current_ = nullptr;
  }
  // An attachment that carried frames, or lasted, starts the pauses afresh.
  if (reader->FramesHandedOn() > 0 ||
      std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(pause_.LongestMs()))
    pause_.Reset();
  return true;
}

void ReattachingLink::Run() {
  attachmentClosed_ = false;
  bool attached = RunAttachment(attacher_->Reader(attachmentClosed_));
  while (attached && reattach_ && !thread_.Stopping()) {
    // Try again after a pause, until the pipes are back or the program ends.
    int pauseMs = pause_.Next();
    Notice(RetryText(": neuer Versuch in ", pauseMs));
    attached = false;
    while (!attached) {
      if (!Pause(pauseMs)) break;
      if (attacher_->Open([this] { return thread_.Stopping(); })) {
        attached = true;
        break;
      }
      if (thread_.Stopping()) break;
      pauseMs = pause_.Next();
      Notice(RetryText(": nicht gefunden, neuer Versuch in ", pauseMs));
    }
    if (!attached) break;
    attachmentClosed_ = false;
    attached = RunAttachment(attacher_->Reader(attachmentClosed_));
  }
  context_.linkClosed = true;
}

ShortText ReattachingLink::RetryText(std::string_view what, int pauseMs) const {
  ShortText line(" ");
  line += attacher_->Name();
  line += what;
  line += LongToText(pauseMs / 1000);
  line += " s";
  return line;
}

void ReattachingLink::Notice(const ShortText& line) {
  MonitorLock::Guard hold(context_.screen.Lock());
  context_.screen.Out().WriteNotice(line, noticeAttr_);
}

void ReattachingLink::DrawStatus() { context_.screen.DrawStatus(); }

void ReattachingLink::ShowPauseMessage(std::string_view message) { Notice(ShortText(message)); }

}  // namespace qw
