#pragma once
// ReattachingLink: the link to a terminal program's monitor pipes (FlexPacket/2 or
// GP/2). At a terminal it attaches again when the pipe server goes away, as the KISS
// client reconnects: the pipe error and the next try are told as lines in the monitor
// window, and the pipes are opened again after a pause that grows from 1 s by doubling
// to 30 s, until they are back or the program ends. Without a terminal (line mode) the
// link ends with its first attachment, whose pipe error is the message it always was.
//
// Threads: the reader thread runs the attachments one after the other and sleeps
// between the tries; Stop (any thread) ends the attachment's read and the sleep.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "link/LinkReader.h"
#include "link/ReaderThread.h"
#include "support/ReconnectPause.h"
#include "support/ShortText.h"
#include "ui/StatusDisplay.h"

namespace qw {

// The reader of pipes that are open.
class PipeAttachment {
 public:
  virtual ~PipeAttachment() = default;
  // Reads frames until a read fails or Stop is called (on the link's thread); a pipe
  // error goes to `errors` when it is not null, else to the message that waits.
  virtual void Run(StatusDisplay* errors) = 0;
  // Ends a waiting read. Any thread.
  virtual void Stop() = 0;
  virtual std::uint64_t FramesHandedOn() const = 0;
};

// The pipes of one terminal program.
class PipeAttacher {
 public:
  virtual ~PipeAttacher() = default;
  // The terminal program's name as the lines say it ("FlexPacket/2").
  virtual std::string_view Name() const = 0;
  // Opens the pipes again (on the link's thread), writing what the first attachment
  // wrote when it succeeds; false, writing nothing, while they cannot be had. Gives up
  // soon once `giveUp` returns true.
  virtual bool Open(const std::function<bool()>& giveUp) = 0;
  // The reader of the open pipes; `closed` is its own link flag, set when it ends.
  virtual std::unique_ptr<PipeAttachment> Reader(LinkClosedFlag& closed) = 0;
};

class ReattachingLink : public LinkReader, private StatusDisplay {
 public:
  static constexpr int kFirstPauseMs = 1000;
  static constexpr int kLongestPauseMs = 30000;

  // The pipes of `attacher` are open. `reattach`: attach again when they go away.
  ReattachingLink(std::unique_ptr<PipeAttacher> attacher, const LinkReaderContext& context, bool reattach,
                  int firstPauseMs = kFirstPauseMs, int longestPauseMs = kLongestPauseMs);

  bool Start() override {
    return thread_.Start([this] { Run(); });
  }
  void Stop() override { thread_.Stop(); }
  void Join() override { thread_.Join(); }
  // The thread's body.
  void Run();

 private:
  // The pipe error of an attachment, and the link's own notices: lines in the monitor
  // window, between the frames.
  void DrawStatus() override;
  void ShowPauseMessage(std::string_view message) override;
  void Notice(const ShortText& line);
  // Runs `reader` to its end, stoppable; false when the link was stopped before it ran.
  bool RunAttachment(std::unique_ptr<PipeAttachment> reader);
  // Sleeps `ms`; false when Stop ended the sleep.
  bool Pause(int ms);
  // What Stop does beside setting the stop signal: the attachment's read ends, and so
  // does the sleep.
  void Unblock();
  ShortText RetryText(std::string_view what, int pauseMs) const;

  std::unique_ptr<PipeAttacher> attacher_;
  LinkReaderContext context_;
  const bool reattach_;
  ReconnectPause pause_;
  std::uint8_t noticeAttr_;
  LinkClosedFlag attachmentClosed_;
  std::mutex mutex_;  // a leaf lock: guards current_ and the sleep
  std::condition_variable woken_;
  PipeAttachment* current_ = nullptr;
  ReaderThread thread_;  // last: it goes first, stopping and joining the reader
};

}  // namespace qw
