#pragma once
// FramePublisher: puts a source's frames into the event stream. A text source's header
// is parsed into the record here (one parse for every consumer; a header that does not
// parse becomes a malformed frame, "Kopfzeile unlesbar"), the frame gets its reception,
// and the frame event goes to every subscriber; its layers are decoded at the first ask
// (FrameDecoding), and the publisher's own caller (the display) reads the same layers.
//
// The frame pipeline publishes with it under the monitor lock; quelwick-feed publishes
// with it on its serving thread. No heap memory per frame.

#include <span>
#include <string_view>

#include "decode/FrameLayers.h"
#include "decode/FrameRecord.h"
#include "decode/MalformedFrame.h"
#include "events/EventBus.h"
#include "events/Events.h"
#include "events/SourcePorts.h"
#include "support/ShortText.h"

namespace qw {

class FramePublisher {
 public:
  // Why a text source's frame is a malformed one.
  static constexpr std::string_view kHeaderUnreadable = "Kopfzeile unlesbar";

  FramePublisher(EventBus& bus, LayerDecoder& decoder) : bus_(&bus), decoding_(decoder) {}

  void SetBus(EventBus& bus) { bus_ = &bus; }
  // The sources as ports (null: frames keep their ports, as with one source): each frame
  // gets the port number and the name of its source's range, and whether its source is
  // held back by a full queue is set on the bus.
  void SetPorts(const SourcePorts* ports) { ports_ = ports; }
  EventBus& Bus() const { return *bus_; }
  // The receiving monitor's name (--name; CP850) in the receptions of frames received here.
  void SetReceiver(std::string_view name) { here_.receiver = ShortText(name); }
  const ShortText& Receiver() const { return here_.receiver; }

  // Takes the record's frame: a text source's header is parsed into it (false when it
  // does not parse: the frame has been published as malformed and goes no further), it
  // gets its port (SetPorts); then the frame event is published. The record must stay as it is while the frame's
  // layers may be asked for (until the next frame).
  bool Publish(FrameRecord& record);
  // A record whose header fields are filled already (not a text source's, or parsed),
  // and its port given.
  void PublishParsed(const FrameRecord& record);
  // Gives the record the port number and name of its source's range.
  void GivePort(FrameRecord& record) const;
  // The layers of the frame last taken, decoded once for all.
  const FrameLayers& Layers(const FrameRecord& record) { return decoding_.LayersOf(record); }
  // Those layers when a consumer had them decoded already; null (and nothing decoded) else.
  const FrameLayers* LayersIfDecoded() const { return decoding_.IfDecoded(); }

  // A frame a source received malformed; its reception time is the clock's when the
  // source gave none.
  void PublishMalformed(const MalformedFrame& frame);

 private:
  EventBus* bus_;
  const SourcePorts* ports_ = nullptr;
  FrameDecoding decoding_;
  Reception here_;     // the reception of frames received here
  Reception relayed_;  // of frames another receiver heard (MQTT)
};

}  // namespace qw
