#include "monitor/OutputSpec.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "decode/AprsFrame.h"
#include "monitor/SourceSpec.h"

namespace qw {
namespace {

std::string HostName() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "quelwick";
  return name.data();
}

}  // namespace

std::string ReceiverName(const SourceArguments& arguments) {
  return arguments.name.empty() ? HostName() : arguments.name;
}

std::unique_ptr<MachineOutput> OpenMachineOutput(const SourceArguments& arguments, EventBus& events,
                                                 std::string& error) {
  if (arguments.jsonOut.empty() && arguments.mqttOut.empty()) return nullptr;
  auto output = std::make_unique<MachineOutput>(events, ReceiverName(arguments));
  if (!arguments.jsonOut.empty() && !output->OpenJson(arguments.jsonOut, error, arguments.jsonRotate)) return nullptr;
  if (!arguments.mqttOut.empty()) {
    if (std::any_of(arguments.sources.begin(), arguments.sources.end(),
                    [](const SourceChoice& source) { return IsMqttSource(source.form); })) {
      error = "frames received over MQTT are never published again: --mqtt-out cannot go with an MQTT source";
      return nullptr;
    }
    const std::string_view url = arguments.mqttOut;
    const bool tls = url.starts_with("mqtts://");
    if (!tls && !url.starts_with("mqtt://")) {
      error = "--mqtt-out takes mqtt://HOST[:PORT]/TOPIC or mqtts://HOST[:PORT]/TOPIC";
      return nullptr;
    }
    MqttEndpoint endpoint;
    if (!ParseMqttEndpoint(url.substr(tls ? 8 : 7), tls, false, endpoint, error)) return nullptr;
    MqttLogin login;
    if (!LoadMqttLogin(arguments.options.mqttLogin, login, error)) return nullptr;
    if (!output->OpenMqtt(endpoint, login, error)) return nullptr;
  }
  return output;
}

std::string_view OutputOptionsHelp() {
  return "  --json-out FILE|-\n"
         "              append one JSON object a received frame to FILE (JSON Lines; - for stdout,\n"
         "              which then takes the place of the screen), whatever the display hides\n"
         "  --mqtt-out mqtt://HOST[:PORT]/TOPIC\n"
         "              publish the same objects to an MQTT broker (mqtts:// with TLS)\n"
         "  --mqtt-login FILE\n"
         "              the MQTT user name (first line) and password (second line); without it\n"
         "              QUELWICK_MQTT_USER and QUELWICK_MQTT_PASSWORD, if set\n"
         "  --name NAME the receiver's name in the objects (default: the host name)\n"
         "  --json-rotate daily|SIZE\n"
         "              begin a new --json-out file each day (the old one named FILE.YYYY-MM-DD)\n"
         "              or before it would pass SIZE (100M, 2G; FILE.YYYY-MM-DDTHHMMSS)\n";
}

OutputTap::OutputTap(EventBus& events, std::string_view receiver, FrameTap* next)
    : publisher_(events, *this), next_(next) {
  publisher_.SetReceiver(receiver);
}

void OutputTap::OnFrame(const FrameRecord& frame) {
  if (next_ != nullptr) next_->OnFrame(frame);
  if (!frame.fromHeaderText) {
    publisher_.PublishParsed(frame);
    return;
  }
  parsed_ = frame;
  publisher_.Publish(parsed_);
}

void OutputTap::DecodeInto(const FrameRecord& record, FrameLayers& layers) {
  std::optional<AprsFrameInput> aprs;
  if (IsUiFrame(record)) aprs = AprsFrameInput{{record.fromCall.View(), record.toCall.View()}, nullptr};
  DecodeLayers(static_cast<std::uint8_t>(record.pid & 0xFF), record.Info(), layers, aprs ? &*aprs : nullptr,
               IsUiFrame(record));
}

}  // namespace qw
