#pragma once
// A source of monitored frames: the demo scene, a replay file, a capture, a KISS TNC.
// Next() blocks until the next frame; Stop() (from another thread) makes a blocked
// Next() return End soon.
//
// Besides frames a source has two things to tell whoever runs it:
// - notices: lines for the user about the source itself ("connected", "connection lost,
//   next attempt in 4 s"). The runner hands the source a SourceNotices before the first
//   Next(); the source calls it from inside Next(), on the thread that runs Next(), so
//   the runner shows the line where it shows frames (the monitor window, or stderr of
//   quelwick-feed). Without one, notices are dropped.
// - the frames received that were malformed and left out (too short, an address field
//   that never ends, more than eight digipeaters, a broken KISS escape ...): counted,
//   and each handed to the notices with its reason and bytes, so that the runner can
//   show it (ShowBad); the runner shows the count at the end.
// - the KISS command frames received (TXDELAY, P, SLOTTIME ...: settings for a TNC,
//   which a capture of a host's KISS stream holds): no frames, passed over and counted;
//   the runner shows the count at the end.
// - whether it ended because its file is damaged: cut short in the middle of a record,
//   not readable to its end, or not of its kind. Every whole frame before the damage
//   has been delivered, a notice has said what is wrong, and the runner ends the
//   program with a failure (exit code 1).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

#include "decode/FrameRecord.h"
#include "decode/MalformedFrame.h"
#include "support/ByteView.h"
#include "support/ShortText.h"

namespace qw {

class SourceNotices {
 public:
  virtual ~SourceNotices() = default;
  virtual void OnSourceNotice(std::string_view line) = 0;
  // A received frame left out: why (CP850 text) and its bytes. A runner that does not
  // show malformed frames leaves it at this.
  virtual void OnMalformedFrame(std::string_view reason, ByteView bytes) {
    (void)reason;
    (void)bytes;
  }
  // The same with the port and the reception time where the source knows them; a runner
  // that wants them takes this one.
  virtual void OnMalformed(const MalformedFrame& frame) { OnMalformedFrame(frame.reason, frame.bytes); }
};

class FrameSource {
 public:
  enum class Result { Frame, End };

  virtual ~FrameSource() = default;
  virtual Result Next(FrameRecord& frame) = 0;
  virtual void Stop() { stopped_ = true; }
  bool Stopped() const { return stopped_; }
  // A live source (a TNC) delivers frames as they are received, whether anyone takes
  // them or not; a file or the demo waits for its reader.
  virtual bool Live() const { return false; }

  // Set before the first Next(); null drops notices.
  void SetNotices(SourceNotices* notices) { notices_ = notices; }
  // Frames received but left out as malformed, so far. Any thread.
  std::uint32_t Malformed() const { return malformed_.load(); }
  // KISS command frames passed over, so far. Any thread.
  std::uint32_t KissCommands() const { return kissCommands_.load(); }
  // The source ended at damage in its file (see above). Any thread.
  bool EndedDamaged() const { return damaged_.load(); }

 protected:
  void Notice(std::string_view line) {
    if (notices_) notices_->OnSourceNotice(line);
  }
  // Counts a frame left out and hands it to the notices.
  // Received now, on the first port.
  void ReportMalformed(std::string_view reason, ByteView bytes) {
    ReportMalformed(MalformedFrame{reason, bytes, 1, std::chrono::system_clock::now(), {}});
  }
  void ReportMalformed(const MalformedFrame& frame) {
    malformed_.fetch_add(1);
    if (notices_) notices_->OnMalformed(frame);
  }
  void CountKissCommand() { kissCommands_.fetch_add(1); }
  // Tells what is damaged, as a notice, and marks the end as a failure.
  // Marks the end as a failure without a notice (a source made of others that told it).
  void MarkDamaged() { damaged_ = true; }
  void EndDamaged(std::string_view line) {
    damaged_ = true;
    Notice(line);
  }

  std::atomic<bool> stopped_{false};

 private:
  SourceNotices* notices_ = nullptr;
  std::atomic<std::uint32_t> malformed_{0};
  std::atomic<std::uint32_t> kissCommands_{0};
  std::atomic<bool> damaged_{false};
};

}  // namespace qw
