#pragma once
// PendingFrame: the frame a monitor pipe reader puts together from its records, the
// header record that waits and the information bytes of the data record after it. Both
// readers pair them the same way: a data record goes on with the header before it, a
// data record without a waiting header is dropped, and after a data record no header
// waits. Used on the reader thread only, but for FramesHandedOn.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "decode/FrameLimits.h"
#include "decode/FrameRecord.h"
#include "link/FrameSink.h"
#include "link/ReaderThread.h"
#include "support/ShortText.h"
#include "ui/Screen.h"

namespace qw {

class PendingFrame {
 public:
  static constexpr std::size_t kDataCapacity = kMaxInfoLength;

  // Waits while the display is paused; then, unless the reader is stopping, hands the
  // waiting header with the first `count` bytes of `data` to `sink` as the record of a
  // text source (FrameRecord::TakeHeaderText), holding the monitor lock. Afterwards no
  // header waits. False when the reader is to stop.
  bool HandOn(ReaderThread& thread, Screen& screen, FrameSink& sink, std::size_t count);
  // Frames handed on so far. Any thread.
  std::uint64_t FramesHandedOn() const { return handedOn_.load(); }

  ShortText header;  // empty: no header waits
  std::uint8_t data[kDataCapacity]{};

 private:
  FrameRecord record_;
  std::atomic<std::uint64_t> handedOn_{0};
};

}  // namespace qw
