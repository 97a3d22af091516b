#include "output/MqttOutput.h"

namespace qw {

bool MqttOutput::Open(const MqttEndpoint& endpoint, const MqttLogin& login, std::string& error,
                      MqttClient::Options options) {
  options.subscribe = false;
  MqttClient::Listener& listener = *this;
  auto client = std::make_unique<MqttClient>(endpoint, login, listener, options);
  if (!client->Open(error)) return false;
  if (!client->Start()) {
    error = "cannot start the MQTT client's thread";
    return false;
  }
  // Told with the first frame, as the KISS client tells its first connection.
  bus_.Tell(std::string(" ").append(client->Endpoint().Name()).append(": verbunden"));
  client_ = std::move(client);
  return true;
}

void MqttOutput::Finish() {
  if (client_) client_->Stop();
  client_.reset();
}

void MqttOutput::OnFrame(const FrameEvent& event) {
  if (client_) client_->Publish(writer_.Frame(event.Record(), event.Layers()));
}

void MqttOutput::OnMalformed(const MalformedEvent& event) {
  const MalformedFrame& frame = event.frame;
  if (client_)
    client_->Publish(writer_.Malformed(frame.received, frame.reason, frame.bytes, frame.port, frame.portName));
}

}  // namespace qw
