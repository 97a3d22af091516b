#include "output/MachineOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace qw {

bool MachineOutput::OpenJson(const std::string& path, std::string& error, JsonRotation rotation) {
  std::unique_ptr<JsonLinesOutput> json;
  if (path == "-") {
    json = std::make_unique<JsonLinesOutput>(bus_, STDOUT_FILENO, false, "JSON output (stdout)", receiver_, calls_);
  } else {
    const int fd = calls_.Open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) {
      error = "cannot open the JSON output " + path + ": " + std::strerror(-fd);
      return false;
    }
    json = std::make_unique<JsonLinesOutput>(bus_, fd, true, "JSON output " + path, receiver_, calls_);
    json->SetFile(path, rotation);
  }
  // Without a thread nothing is written there; the user is told, and the monitor runs on.
  json->Start();
  json_ = std::move(json);
  return true;
}

void MachineOutput::Reopen() {
  if (json_) json_->Reopen();
}

bool MachineOutput::OpenMqtt(const MqttEndpoint& endpoint, const MqttLogin& login, std::string& error,
                             MqttClient::Options options) {
  auto mqtt = std::make_unique<MqttOutput>(bus_, receiver_);
  if (!mqtt->Open(endpoint, login, error, options)) return false;
  mqtt_ = std::move(mqtt);
  return true;
}

void MachineOutput::Subscribe() {
  if (json_) bus_.Subscribe(*json_);
  if (mqtt_) bus_.Subscribe(*mqtt_);
}

void MachineOutput::Unsubscribe() {
  if (json_) bus_.Unsubscribe(*json_);
  if (mqtt_) bus_.Unsubscribe(*mqtt_);
}

void MachineOutput::Finish() {
  Unsubscribe();
  if (mqtt_) mqtt_->Finish();
  if (json_) json_->Finish();
  json_.reset();
  mqtt_.reset();
}

}  // namespace qw
