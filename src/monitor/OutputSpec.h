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
#include "monitor/SourceArguments.h"
#include "output/MachineOutput.h"
#include "sources/SourceReader.h"

namespace qw {

// Null without an error when no output was asked for; null with a message for the user
// in `error` when one cannot be opened.
std::unique_ptr<MachineOutput> OpenMachineOutput(const SourceArguments& arguments, std::string& error);

// The lines of --help for the output options.
std::string_view OutputOptionsHelp();

// Hands every frame a source delivers to the output, with its decoded layers, and on to
// `next` (the pcap recorder, or null): how quelwick-feed publishes.
class OutputTap : public FrameTap {
 public:
  OutputTap(MachineOutput& output, FrameTap* next) : output_(output), next_(next) {}
  void OnFrame(const FrameRecord& frame) override;

 private:
  MachineOutput& output_;
  FrameTap* next_;
  FrameRecord parsed_;
  FrameLayers layers_;
};

}  // namespace qw
