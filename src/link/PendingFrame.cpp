#include "link/PendingFrame.h"

#include <chrono>

#include "support/ByteView.h"

namespace qw {

bool PendingFrame::HandOn(ReaderThread& thread, Screen& screen, FrameSink& sink, std::size_t count) {
  bool stopping = false;
  {
    // Held back while the display is paused; the monitor lock is held for the frame.
    const Screen::FrameTurn turn(screen, thread.StopSignal());
    if (!turn.Entered()) return false;
    stopping = thread.Stopping();
    if (!stopping && !header.Empty()) {
      record_.TakeHeaderText(header, ByteView(data, count), std::chrono::system_clock::now());
      sink.ProcessFrame(record_);
      handedOn_.fetch_add(1);
    }
  }
  header.Clear();
  return !stopping;
}

}  // namespace qw
