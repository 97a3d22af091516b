#pragma once
// Where an MQTT client connects and which topic it publishes to or subscribes to, from
// the command-line forms `mqtt://HOST[:PORT]/TOPIC` and `mqtts://HOST[:PORT]/TOPIC`
// (--mqtt-out) or `mqtt:HOST[:PORT]/TOPIC` and `mqtts:HOST[:PORT]/TOPIC` (--source).
// HOST may be an IPv6 address in brackets. The port is 1883, or 8883 with TLS.

#include <string>
#include <string_view>

namespace qw {

struct MqttEndpoint {
  std::string host;
  int port = 1883;
  std::string topic;
  bool tls = false;

  // "mqtt 127.0.0.1:1883/quelwick/site1", the start of every notice about it.
  std::string Name() const;
};

// `text` is the form without its scheme ("HOST[:PORT]/TOPIC"). With `wildcards` the
// topic may hold the filters "+" and "#" (a subscription); without, it may not (a
// publication). False with a message for the user in `error`.
bool ParseMqttEndpoint(std::string_view text, bool tls, bool wildcards, MqttEndpoint& endpoint, std::string& error);

}  // namespace qw
