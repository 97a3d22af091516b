#pragma once
// The event stream's test harness: the frame pipeline on a memory console, publishing
// into a bus with the heard list subscribed, and a recorder that keeps every event as
// one line of text, in the order told. Frames go in one at a time on the test's thread
// (raw frames, header texts, or everything a frame source delivers), so what is told is
// the same in every run. A test subscribes its own consumers next to the recorder.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ax25/RawFrame.h"
#include "events/EventBus.h"
#include "events/EventSubscriber.h"
#include "heard/HeardEvents.h"
#include "heard/HeardService.h"
#include "sources/FrameSource.h"
#include "support/Numbers.h"
#include "testsupport/PipelineRig.h"
#include "testsupport/RawAx25Frame.h"

namespace qw::test {

// Every event as a line:
//   frame FROM>TO port P[=NAME] pid N by RECEIVER   (pid -1 for none)
//   malformed REASON port P bytes N by RECEIVER
//   station new|position|update CALL port P frames N
//   load MINUTE port P frames N bytes N
//   link opened|closed SLOT FROM>TO
//   notice LINE
class EventRecorder : public EventSubscriber {
 public:
  void OnFrame(const FrameEvent& event) override {
    const FrameRecord& r = event.Record();
    std::string line = "frame " + std::string(r.fromCall.View()) + ">" + std::string(r.toCall.View()) + " port " +
                       std::to_string(r.port) + (r.portName.Empty() ? "" : "=" + std::string(r.portName.View())) +
                       " pid " + std::to_string(r.pid);
    for (const Reception& reception : event.Receptions()) line += " by " + std::string(reception.receiver.View());
    lines.push_back(line);
  }
  void OnMalformed(const MalformedEvent& event) override {
    lines.push_back("malformed " + std::string(event.frame.reason) + " port " + std::to_string(event.frame.port) +
                    " bytes " + std::to_string(event.frame.bytes.size()) + " by " + std::string(event.receiver));
  }
  void OnStation(const StationEvent& event) override {
    static constexpr std::string_view kChanges[] = {"none", "new", "position", "update"};
    lines.push_back("station " + std::string(kChanges[static_cast<int>(event.change)]) + " " +
                    std::string(event.station.call.View()) + " port " + std::to_string(event.station.port) +
                    " frames " + std::to_string(event.station.frames));
  }
  void OnLoadMinute(const LoadMinuteEvent& event) override {
    lines.push_back("load " + std::to_string(event.minute.minute) + " port " + std::to_string(event.port) + " frames " +
                    std::to_string(event.minute.frames) + " bytes " + std::to_string(event.minute.bytes));
  }
  void OnLink(const LinkEvent& event) override {
    lines.push_back(std::string("link ") + (event.kind == LinkEvent::Kind::Opened ? "opened " : "closed ") +
                    std::to_string(event.connection) + " " + std::string(event.fromCall.View()) + ">" +
                    std::string(event.toCall.View()));
  }
  void OnNotice(const NoticeEvent& event) override { lines.push_back("notice" + std::string(event.line)); }

  std::vector<std::string> lines;
};

class EventRig : public PipelineRig, private SourceNotices {
 public:
  static constexpr std::string_view kReceiver = "rig";

  EventRig() {
    events.SetLock(&lock);
    pipeline.SetEvents(events);
    pipeline.SetReceiver(kReceiver);
    heard.SetEvents(&events);
  }
  // The recorder first, then the heard list: what a frame causes comes after the frame.
  void SubscribeRecorderAndHeardList() {
    events.Subscribe(recorder);
    events.Subscribe(heard);
  }

  // A raw frame received at `when`.
  void Raw(const Bytes& frame, ReceptionTime when) {
    if (RawToFrameRecord(ByteView(frame.data(), frame.size()), false, when, record) == Ax25DecodeResult::Ok)
      pipeline.ProcessFrame(record);
  }
  // A text source's frame.
  void HeaderText(std::string_view header, std::string_view info, ReceptionTime when) {
    record.TakeHeaderText(ShortText(header), ByteView(info), when);
    pipeline.ProcessFrame(record);
  }
  // Every frame the source delivers, and the malformed frames it reports, until it ends.
  void Play(FrameSource& source) {
    source.SetNotices(this);
    while (source.Next(record) == FrameSource::Result::Frame) pipeline.ProcessFrame(record);
    source.SetNotices(nullptr);
  }

  EventBus events;
  HeardService heard{settings, console.Out()};
  EventRecorder recorder;

 private:
  void OnSourceNotice(std::string_view line) override { events.Tell(line); }
  void OnMalformed(const MalformedFrame& frame) override { pipeline.ProcessMalformed(frame); }
};

}  // namespace qw::test
