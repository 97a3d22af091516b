#include "link/ReaderThread.h"

#include <utility>

#include "link/PipeError.h"
#include "support/ThreadStart.h"

namespace qw {

ReaderThread::ReaderThread(const ExitRequest& exit, std::function<void()> unblock)
    : exit_(exit), unblock_(std::move(unblock)) {}

ReaderThread::~ReaderThread() {
  if (thread_.joinable()) {
    Stop();
    Join();
  }
}

bool ReaderThread::Start(std::function<void()> body) { return StartThread(thread_, std::move(body)); }

void ReaderThread::Stop() {
  stopping_.store(true);
  unblock_();
}

void ReaderThread::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void ReaderThread::Fail(StatusDisplay& status, OsCode code) {
  failed_.store(true);
  // A read ended by Stop is no pipe error.
  if (code == kPipeStopped || stopping_.load()) return;
  ReportPipeError(errors_ != nullptr ? *errors_ : status, code);
}

}  // namespace qw
