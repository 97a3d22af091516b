#pragma once
// MqttOutput: publishes the JSON object of every frame (and of every malformed frame) to
// an MQTT broker (--mqtt-out), one message a frame. It subscribes to the event stream
// on the reader thread; the MQTT client's own thread and bounded queue (MqttClient.h)
// do the network work, so an absent broker never holds up the radio side. What the
// client tells (connected, lost, back) goes to the bus's notices.

#include <memory>
#include <string>
#include <string_view>

#include "events/EventBus.h"
#include "events/EventSubscriber.h"
#include "mqtt/MqttClient.h"
#include "output/JsonFrame.h"

namespace qw {

class MqttOutput final : public EventSubscriber, private MqttClient::Listener {
 public:
  MqttOutput(EventBus& bus, const std::string& receiver) : bus_(bus), writer_(receiver) {}
  ~MqttOutput() override { Finish(); }

  // The first connection is made here; false with a message in `error`.
  bool Open(const MqttEndpoint& endpoint, const MqttLogin& login, std::string& error, MqttClient::Options options);
  // Sends what waits (for a few seconds) and ends the client's thread.
  void Finish();

  void OnFrame(const FrameEvent& event) override;
  void OnMalformed(const MalformedEvent& event) override;

 private:
  void OnMqttNotice(std::string_view line) override { bus_.Tell(line); }

  EventBus& bus_;
  JsonFrameWriter writer_;
  std::unique_ptr<MqttClient> client_;
};

}  // namespace qw
