#pragma once
// FramePipeline: the one place where a received frame is judged. ProcessFrame drops or
// keeps it, records it in the replay file, counts it per PID, filters it by the header
// and data search expressions (with their tones), shows its header line and body, and
// hands it on to the broadcast file reception or the connection capture. The order of
// these steps decides what every later stage sees, so it is kept exactly.
//
// Every frame goes into the event stream first (events/FramePublisher.h), before any
// switch or search can hide it: the heard list and the machine-readable output are its
// subscribers, and the display shows the layers decoded for them (a frame is decoded at
// most once).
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
#include "decode/MalformedFrame.h"
#include "events/EventBus.h"
#include "events/FramePublisher.h"
#include "link/FrameConsumer.h"
#include "link/FrameSink.h"
#include "link/PidCounters.h"
#include "link/ReplayRecorder.h"
#include "platform/Speaker.h"
#include "support/ByteView.h"
#include "support/ShortText.h"
#include "ui/ExitRequest.h"
#include "ui/MonitorLock.h"

namespace qw {

class FramePipeline : public FrameSink, private LayerDecoder {
 public:
  // The data buffer of the readers: no frame carries more information bytes.
  static constexpr std::size_t kMaxInfo = kMaxInfoLength;

  FramePipeline(DecodeContext& ctx, Speaker& speaker, ReplayRecorder& replay, PidCounters& counters, MonitorLock& lock,
                const ExitRequest& exit)
      : ctx_(ctx),
        speaker_(speaker),
        replay_(replay),
        counters_(counters),
        lock_(lock),
        exit_(exit),
        publisher_(ownEvents_, *this) {}
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  // Where frames go after the display; null (the default) hands them nowhere.
  void SetConsumer(FrameConsumer* consumer) { consumer_ = consumer; }
  // The event stream every frame goes to first (by default one of its own, without
  // subscribers), and the receiver's name in the frames' receptions.
  void SetEvents(EventBus& events) { publisher_.SetBus(events); }
  EventBus& Events() const { return publisher_.Bus(); }
  void SetReceiver(std::string_view name) { publisher_.SetReceiver(name); }
  // The sources as ports: each frame gets its source's port number and name (null: the
  // ports stay as the source gave them).
  void SetPorts(const SourcePorts* ports) { publisher_.SetPorts(ports); }

  // One received frame, the reader's own record: filled by a raw source, or holding a
  // text source's header text, which is parsed into it here. The header search and the
  // replay file read the header text (Header()). Does nothing once the program has been
  // asked to end.
  void ProcessFrame(FrameRecord& record) override;
  // Publishes and counts the frame; with ShowBad on shows a line with the reason and the
  // length, then a dump of the first kMaxInfo bytes, both in Farbe_Fehler.
  void ProcessMalformed(const MalformedFrame& frame) override;
  void ProcessMalformedFrame(std::string_view reason, ByteView bytes) override {
    ProcessMalformed(MalformedFrame{reason, bytes});
  }
  // Malformed frames so far. Any thread.
  std::uint32_t MalformedFrames() const { return malformed_.load(std::memory_order_relaxed); }

 private:
  // A tone of `firstMs`, a pause, a tone of `secondMs`, a pause, all at `hz`.
  void TonePair(std::uint16_t hz, std::uint16_t firstMs, std::uint16_t secondMs);
  void GiveWayToWaiting();
  void WriteCutMark(std::size_t more);
  // The decoding of the frame's layers, for the publisher (at the first ask).
  void DecodeInto(const FrameRecord& record, FrameLayers& layers) override;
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
  EventBus ownEvents_;
  FramePublisher publisher_;
  std::atomic<std::uint32_t> malformed_{0};
};

}  // namespace qw
