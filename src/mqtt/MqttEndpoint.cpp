#include "mqtt/MqttEndpoint.h"

#include <charconv>

namespace qw {
namespace {

constexpr int kPlainPort = 1883;
constexpr int kTlsPort = 8883;

// A filter's "+" and "#" stand alone between the slashes, and "#" only at the end.
bool ValidFilter(std::string_view topic) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = topic.find('/', start);
    const std::string_view level = topic.substr(start, slash == std::string_view::npos ? slash : slash - start);
    const bool last = slash == std::string_view::npos;
    if (level.find_first_of("+#") != std::string_view::npos && level.size() != 1) return false;
    if (level == "#" && !last) return false;
    if (last) return true;
    start = slash + 1;
  }
}

}  // namespace

std::string MqttEndpoint::Name() const {
  const bool v6 = host.find(':') != std::string::npos;
  return std::string(tls ? "mqtts " : "mqtt ") + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/" +
         topic;
}

bool ParseMqttEndpoint(std::string_view text, bool tls, bool wildcards, MqttEndpoint& endpoint, std::string& error) {
  endpoint = MqttEndpoint();
  endpoint.tls = tls;
  endpoint.port = tls ? kTlsPort : kPlainPort;
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos || slash + 1 >= text.size()) {
    error = "an MQTT address needs a topic: HOST[:PORT]/TOPIC";
    return false;
  }
  std::string_view hostPort = text.substr(0, slash);
  endpoint.topic = std::string(text.substr(slash + 1));

  std::string_view port;
  if (hostPort.starts_with('[')) {
    const std::size_t close = hostPort.find(']');
    if (close == std::string_view::npos) {
      error = "unclosed [ in the MQTT host '" + std::string(hostPort) + "'";
      return false;
    }
    endpoint.host = std::string(hostPort.substr(1, close - 1));
    const std::string_view rest = hostPort.substr(close + 1);
    if (!rest.empty()) {
      if (!rest.starts_with(':')) {
        error = "expected :PORT after the MQTT host '" + std::string(hostPort) + "'";
        return false;
      }
      port = rest.substr(1);
    }
  } else {
    const std::size_t colon = hostPort.find(':');
    endpoint.host = std::string(hostPort.substr(0, colon));
    if (colon != std::string_view::npos) port = hostPort.substr(colon + 1);
    if (port.empty() && colon != std::string_view::npos) {
      error = "empty port in the MQTT address '" + std::string(text) + "'";
      return false;
    }
  }
  if (endpoint.host.empty()) {
    error = "an MQTT address needs a host: HOST[:PORT]/TOPIC";
    return false;
  }
  if (!port.empty()) {
    int value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (ec != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
      error = "bad MQTT port '" + std::string(port) + "'";
      return false;
    }
    endpoint.port = value;
  }
  const bool hasWildcard = endpoint.topic.find_first_of("+#") != std::string::npos;
  if (hasWildcard && !wildcards) {
    error = "a topic to publish to cannot hold the wildcards + or #: '" + endpoint.topic + "'";
    return false;
  }
  if (hasWildcard && !ValidFilter(endpoint.topic)) {
    error = "bad topic filter '" + endpoint.topic + "' (+ and # stand alone between slashes, # only at the end)";
    return false;
  }
  return true;
}

}  // namespace qw
