#pragma once
// MachineOutput: the machine-readable outputs of one program, consumers of its event
// stream: the JSON Lines file (--json-out FILE, "-" for stdout; JsonLinesOutput.h), which
// takes frames, malformed frames and heard stations, and the MQTT broker (--mqtt-out
// URL; MqttOutput.h), which takes frames. Each has a thread of its own behind a bounded
// queue, so a slow disk or an absent broker never holds up the radio side.
//
// What the outputs have to tell the user (a failed write, once; the broker going away
// and coming back; what was left out) goes to the bus's notices.

#include <memory>
#include <string>

#include "events/EventBus.h"
#include "mqtt/MqttClient.h"
#include "output/JsonLinesOutput.h"
#include "output/MqttOutput.h"
#include "platform/Syscalls.h"

namespace qw {

class MachineOutput {
 public:
  // `receiver` is the "source" member of the objects (--name). The JSON Lines file is
  // opened, written and closed through `calls`.
  MachineOutput(EventBus& bus, std::string receiver, Syscalls& calls = SystemCalls())
      : bus_(bus), receiver_(std::move(receiver)), calls_(calls) {}
  ~MachineOutput() { Finish(); }
  MachineOutput(const MachineOutput&) = delete;
  MachineOutput& operator=(const MachineOutput&) = delete;

  // The JSON Lines file, appended to ("-": stdout); false with a message in `error`.
  bool OpenJson(const std::string& path, std::string& error, JsonRotation rotation = {});
  // The JSON Lines file is opened again by its path before the next batch (SIGHUP in the
  // service, after logrotate renamed it away).
  void Reopen();
  // The broker: the first connection is made here; false with a message in `error`.
  bool OpenMqtt(const MqttEndpoint& endpoint, const MqttLogin& login, std::string& error,
                MqttClient::Options options = {});

  // The receiver's name (--name).
  const std::string& Receiver() const { return receiver_; }
  EventBus& Events() const { return bus_; }
  // The outputs start or stop taking the bus's events (before the reader starts, after
  // it has ended).
  void Subscribe();
  void Unsubscribe();

  // Writes and sends what waits, ends the threads; what is left to tell is on the bus.
  void Finish();

 private:
  EventBus& bus_;
  const std::string receiver_;
  Syscalls& calls_;
  std::unique_ptr<JsonLinesOutput> json_;
  std::unique_ptr<MqttOutput> mqtt_;
};

}  // namespace qw
