#pragma once
// Opens a frame source from its command-line form: "demo", "replay:FILE", "pcap:FILE",
// "kiss-tcp:HOST:PORT", "kiss-serial:DEVICE[:BAUD]", "mqtt:HOST[:PORT]/TOPIC" and
// "mqtts:HOST[:PORT]/TOPIC". A KISS or MQTT source makes its first connection here, so
// that a wrong address or device is refused before the monitor starts.

#include <memory>
#include <string>
#include <string_view>

#include "sources/FrameSource.h"

namespace qw {

struct SourceOptions {
  double framesPerSecond = 0;  // 0: as fast as the source delivers
  bool loop = false;           // start again at the end (demo, replay)
  std::string mqttLogin;       // the MQTT login file (--mqtt-login); empty: the environment
};

// True for the MQTT source forms: frames that came over MQTT are never published again.
bool IsMqttSource(std::string_view spec);

// The source, or null with a message for the user in `error`.
std::unique_ptr<FrameSource> OpenFrameSource(std::string_view spec, const SourceOptions& options, std::string& error);

// One line per source form, for --help.
std::string_view SourceFormsHelp();

}  // namespace qw
