#pragma once
// FramePipeline: the one place where a received frame is judged. ProcessFrame drops or
// keeps it, records it in the replay file, counts it per PID, filters it by the header
// and data search expressions (with their tones), shows its header line and body, and
// hands it on to the broadcast file reception or the connection capture. The order of
// these steps decides what every later stage sees, so it is kept exactly.
//
// ProcessFrame runs on the reader thread and takes the monitor lock for the frame (a
// reader that holds it already, from Screen::FrameTurn, just adds a level); it gives
// every level up while a tone sounds, and after the header line when the main thread
// waits for the lock, so that key commands get in between (the colour in force is restored afterwards). No heap
// allocation: the frame lives in the reader's record.

#include <atomic>
#include <cstdint>
#include <string_view>

#include "decode/DecodeContext.h"
#include "decode/FrameLayers.h"
#include "decode/FrameLimits.h"
#include "decode/FrameRecord.h"
#include "link/FrameConsumer.h"
#include "link/FrameLog.h"
#include "link/FrameObserver.h"
#include "link/FrameSink.h"
#include "link/PidCounters.h"
#include "link/ReplayRecorder.h"
#include "platform/Speaker.h"
#include "support/ByteView.h"
#include "support/ShortText.h"
#include "ui/ExitRequest.h"
#include "ui/MonitorLock.h"

namespace qw {

class FramePipeline : public FrameSink {
 public:
  // The data buffer of the readers: no frame carries more information bytes.
  static constexpr std::size_t kMaxInfo = kMaxInfoLength;

  FramePipeline(DecodeContext& ctx, Speaker& speaker, ReplayRecorder& replay, PidCounters& counters, MonitorLock& lock,
                const ExitRequest& exit)
      : ctx_(ctx), speaker_(speaker), replay_(replay), counters_(counters), lock_(lock), exit_(exit) {}
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  // Where frames go after the display; null (the default) hands them nowhere.
  void SetConsumer(FrameConsumer* consumer) { consumer_ = consumer; }
  // Where every frame goes first (the machine-readable output); null (the default): no
  // log, and nothing is decoded that the display does not show.
  void SetLog(FrameLog* log) { log_ = log; }
  // Told of every frame whose header parsed, whatever is shown; null: nobody.
  void SetObserver(FrameObserver* observer) { observer_ = observer; }

  // One received frame, the reader's own record: filled by a raw source, or holding a
  // text source's header text, which is parsed into it here. The header search and the
  // replay file read the header text (Header()). Does nothing once the program has been
  // asked to end.
  void ProcessFrame(FrameRecord& record) override;
  // Counts the frame; with ShowBad on shows a line with the reason and the length, then
  // a dump of the first kMaxInfo bytes, both in Farbe_Fehler.
  void ProcessMalformedFrame(std::string_view reason, ByteView bytes) override;
  // Malformed frames so far. Any thread.
  std::uint32_t MalformedFrames() const { return malformed_.load(std::memory_order_relaxed); }

 private:
  // A tone of `firstMs`, a pause, a tone of `secondMs`, a pause, all at `hz`.
  void TonePair(std::uint16_t hz, std::uint16_t firstMs, std::uint16_t secondMs);
  void GiveWayToWaiting();
  void WriteCutMark(std::size_t more);
  // Hands the frame to the log with its layers, decoded here; the layers, or null when
  // a text source's header does not parse.
  const FrameLayers* LogFrame(FrameRecord& record);
  // Runs `wait` without the monitor lock and puts back the colour in force before it.
  template <typename Wait>
  void WhileUnlocked(Wait wait);

  DecodeContext& ctx_;
  Speaker& speaker_;
  ReplayRecorder& replay_;
  PidCounters& counters_;
  MonitorLock& lock_;
  const ExitRequest& exit_;
  FrameConsumer* consumer_ = nullptr;
  FrameLog* log_ = nullptr;
  FrameLayers layers_;
  FrameObserver* observer_ = nullptr;
  std::atomic<std::uint32_t> malformed_{0};
};

}  // namespace qw
