#pragma once
// ReaderThread: the thread plumbing a monitor pipe reader is built on: the thread itself,
// the stop signal (which also ends the reader's pause wait) and the failed flag.
//
// The reader gives it the body to run and what makes a waiting pipe read return (its
// pipe's Shutdown). A reader declares it as its last member: when the reader goes, the
// ReaderThread goes first, stopping and joining a thread that still runs while
// everything the body uses is still there.

#include <atomic>
#include <functional>
#include <thread>

#include "platform/OsCodes.h"
#include "ui/ExitRequest.h"
#include "ui/Screen.h"
#include "ui/StatusDisplay.h"

namespace qw {

class ReaderThread {
 public:
  // `unblock` makes the reader's waiting pipe read (and every later one) return; any
  // thread. The program's end, asked for through `exit`, counts as a stop too.
  ReaderThread(const ExitRequest& exit, std::function<void()> unblock);
  // Stops and joins a thread that still runs.
  ~ReaderThread();
  ReaderThread(const ReaderThread&) = delete;
  ReaderThread& operator=(const ReaderThread&) = delete;

  // Runs `body` on a thread of its own; false when the thread cannot be made.
  bool Start(std::function<void()> body);
  // Makes the body end soon: sets the stop signal and unblocks the waiting read. Any thread.
  void Stop();
  // Waits for the thread made by Start (nothing when there is none). Not on that thread.
  void Join();

  // Stop was called or the program is asked to end.
  bool Stopping() const { return stopping_.load() || exit_.Requested(); }
  // Set by Stop: what ends the reader's pause wait (Screen::FrameTurn).
  const std::atomic<bool>& StopSignal() const { return stopping_; }

  // Notes a failed read and shows the pipe error message, unless Stop ended the read:
  // as a message that waits (`status`), or where ReportErrorsTo said.
  void Fail(StatusDisplay& status, OsCode code);
  // The pipe error goes to `display` instead (a link that attaches again tells it as a
  // line and does not wait). Before Start.
  void ReportErrorsTo(StatusDisplay& display) { errors_ = &display; }
  // A read failed (and its message was shown), or the reader was stopped in a read.
  bool Failed() const { return failed_.load(); }

 private:
  const ExitRequest& exit_;
  std::function<void()> unblock_;
  StatusDisplay* errors_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> failed_{false};
  std::thread thread_;
};

}  // namespace qw
