#pragma once
// Opens the machine-readable output that the command line asks for: --json-out FILE|-,
// --mqtt-out mqtt://HOST[:PORT]/TOPIC (or mqtts://), with the login of --mqtt-login or
// the environment and the receiver's name of --name (default: the host name). The
// broker's first connection is made here, so that a wrong address is refused before
// the monitor starts. Frames that came over MQTT are never published again: with an
// MQTT source, --mqtt-out is refused.

#include <memory>
#include <string>

#include "decode/FrameRecord.h"
#include "events/EventBus.h"
#include "events/FramePublisher.h"
#include "monitor/SourceArguments.h"
#include "output/MachineOutput.h"
#include "sources/SourceReader.h"

namespace qw {

// Null without an error when no output was asked for; null with a message for the user
// in `error` when one cannot be opened. The outputs consume the events of `events`.
std::unique_ptr<MachineOutput> OpenMachineOutput(const SourceArguments& arguments, EventBus& events,
                                                 std::string& error);

// The receiver's name: --name, or the host name.
std::string ReceiverName(const SourceArguments& arguments);

// The lines of --help for the output options.
std::string_view OutputOptionsHelp();

// Puts every frame a source delivers into the event stream, as the monitor's pipeline
// does (the same publisher: a text source's header parsed once, the layers decoded at the
// first ask), and hands it on to `next` (the pcap recorder, or null): how quelwick-feed
// publishes. Its own copy of the frame is parsed, so the frame served stays as it came.
class OutputTap : public FrameTap, private LayerDecoder {
 public:
  OutputTap(EventBus& events, std::string_view receiver, FrameTap* next);
  void OnFrame(const FrameRecord& frame) override;
  // A frame the source left out as malformed.
  void OnMalformed(const MalformedFrame& frame) { publisher_.PublishMalformed(frame); }

 private:
  void DecodeInto(const FrameRecord& record, FrameLayers& layers) override;

  FramePublisher publisher_;
  FrameTap* next_;
  FrameRecord parsed_;
};

}  // namespace qw
