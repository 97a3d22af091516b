#include "monitor/SourceSpec.h"

#include "demo/DemoSource.h"
#include "sources/AgwSource.h"
#include "sources/KissSource.h"
#include "sources/KissTcpLink.h"
#include "sources/MqttSource.h"
#include "sources/PcapSource.h"
#include "sources/ReplaySource.h"
#include "sources/SerialLine.h"
#include "store/DbSource.h"

namespace qw {
namespace {

std::unique_ptr<FrameSource> OpenLinkSource(std::unique_ptr<LinkSource> source, std::string& error) {
  if (!source->Open(error)) return nullptr;
  return source;
}

}  // namespace

std::unique_ptr<FrameSource> OpenFrameSource(std::string_view spec, const SourceOptions& options, std::string& error) {
  if (spec == "demo") return std::make_unique<DemoSource>(options.framesPerSecond, options.loop);
  if (spec.starts_with("replay:")) {
    std::string path(spec.substr(7));
    auto source = std::make_unique<ReplaySource>(path, options.framesPerSecond, options.loop);
    if (OsCode code = source->Open(); code != 0) {
      error = "cannot open replay file " + path + " (code " + std::to_string(code) + ")";
      return nullptr;
    }
    return source;
  }
  if (spec.starts_with("pcap:")) {
    auto source = std::make_unique<PcapSource>(std::string(spec.substr(5)), options.framesPerSecond, options.loop);
    if (!source->Open(error)) return nullptr;
    return source;
  }
  if (spec.starts_with("kiss-tcp:")) {
    KissTcpAddress address;
    if (!ParseKissTcpAddress(spec.substr(9), address, error)) return nullptr;
    return OpenLinkSource(std::make_unique<KissSource>(std::make_unique<KissTcpLink>(address)), error);
  }
  if (spec.starts_with("kiss-serial:")) {
    SerialLineSpec line;
    if (!ParseSerialLineSpec(spec.substr(12), line, error)) return nullptr;
    return OpenLinkSource(std::make_unique<KissSource>(std::make_unique<SerialLine>(line)), error);
  }
  if (spec.starts_with("agw:")) {
    KissTcpAddress address;
    if (!ParseKissTcpAddress(spec.substr(4), address, error)) return nullptr;
    return OpenLinkSource(std::make_unique<AgwSource>(std::make_unique<KissTcpLink>(address)), error);
  }
  if (spec.starts_with("db:")) return OpenDbSource(spec.substr(3), options.framesPerSecond, options.loop, error);
  if (spec.starts_with("mqtt:")) return OpenMqttSource(spec.substr(5), false, options.mqttLogin, error);
  if (spec.starts_with("mqtts:")) return OpenMqttSource(spec.substr(6), true, options.mqttLogin, error);
  error = "unknown source '" + std::string(spec) + "'";
  return nullptr;
}

bool IsMqttSource(std::string_view spec) { return spec.starts_with("mqtt:") || spec.starts_with("mqtts:"); }

std::string_view SourceFormsHelp() {
  return "  demo                      the built-in demo scene\n"
         "  replay:FILE               a replay file as the monitor writes it\n"
         "  pcap:FILE                 AX.25 frames of a capture (pcap or pcapng, link type 3 or 202)\n"
         "  kiss-tcp:HOST:PORT        a KISS TNC or soundmodem on TCP (Direwolf: 127.0.0.1:8001)\n"
         "  kiss-serial:DEVICE[:BAUD] a KISS TNC on a serial line (default 9600 baud)\n"
         "  agw:HOST:PORT             an AGWPE server's raw frames (Direwolf: 127.0.0.1:8000)\n"
         "  db:STORE[?FILTER&...]     a range of stored frames (the filters of quelwick query:\n"
         "                            db:station.db?since:2h&station:DL1ABC)\n"
         "  mqtt:HOST[:PORT]/TOPIC    the frames other receivers publish to an MQTT broker (topic\n"
         "                            wildcards + and # allowed; mqtts: with TLS)\n";
}

}  // namespace qw
