#include "link/PendingFrame.h"

#include "support/ByteView.h"

namespace qw {

bool PendingFrame::HandOn(ReaderThread& thread, Screen& screen, FrameSink& sink, std::size_t count) {
  // Held back while the display is paused; returns holding the monitor lock.
  if (!thread.EnterFrame(screen)) return false;
  const bool stopping = thread.Stopping();
  if (!stopping && !header.Empty()) {
    sink.ProcessFrame(header, ByteView(data, count), record_);
    handedOn_.fetch_add(1);
  }
  screen.Lock().Unlock();
  header.Clear();
  return !stopping;
}

}  // namespace qw
