#include "output/MachineOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace qw {

MachineOutput::MachineOutput(std::string receiver, Syscalls& calls)
    : calls_(calls), writer_(receiver), heardWriter_(std::move(receiver)) {}

MachineOutput::~MachineOutput() { Finish(); }

bool MachineOutput::OpenJson(const std::string& path, std::string& error) {
  if (path == "-") {
    json_ =
        std::make_unique<LineQueue>(STDOUT_FILENO, false, "JSON output (stdout)", LineQueue::kDefaultCapacity, calls_);
    return true;
  }
  const int fd = calls_.Open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) {
    error = "cannot open the JSON output " + path + ": " + std::strerror(-fd);
    return false;
  }
  json_ = std::make_unique<LineQueue>(fd, true, "JSON output " + path, LineQueue::kDefaultCapacity, calls_);
  return true;
}

bool MachineOutput::OpenMqtt(const MqttEndpoint& endpoint, const MqttLogin& login, std::string& error,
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
  OnMqttNotice(std::string(" ").append(client->Endpoint().Name()).append(": verbunden"));
  mqtt_ = std::move(client);
  return true;
}

void MachineOutput::LogFrame(const FrameRecord& record, const FrameLayers& layers) {
  Emit(writer_.Frame(record, layers));
}

void MachineOutput::LogMalformedFrame(std::string_view reason, ByteView bytes) {
  Emit(writer_.Malformed(std::chrono::system_clock::now(), reason, bytes));
}

void MachineOutput::LogHeard(const HeardStation& station, HeardChange change, ReceptionTime when,
                             const std::optional<GeoPoint>& home) {
  if (!json_) return;
  json_->Push(heardWriter_.Station(station, change, when, home));
}

void MachineOutput::Emit(std::string_view object) {
  if (json_) json_->Push(object);
  if (mqtt_) mqtt_->Publish(object);
  if (json_ && json_->Failed()) {
    const std::string failure = json_->TakeFailure();
    if (!failure.empty()) OnMqttNotice(" " + failure);
  }
  if (noticePending_.load(std::memory_order_relaxed)) TellNotices();
}

void MachineOutput::OnMqttNotice(std::string_view line) {
  std::lock_guard lock(noticeMutex_);
  pending_.emplace_back(line);
  noticePending_ = true;
}

void MachineOutput::TellNotices() {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(noticeMutex_);
    lines.swap(pending_);
    noticePending_ = false;
  }
  if (!notices_) return;
  for (const std::string& line : lines) notices_(line);
}

void MachineOutput::Finish() {
  if (mqtt_) mqtt_->Stop();
  if (json_) {
    json_->Finish();
    const std::string failure = json_->TakeFailure();
    if (!failure.empty()) OnMqttNotice(" " + failure);
    if (const std::uint64_t dropped = json_->Dropped(); dropped > 0)
      OnMqttNotice(" JSON output: " + std::to_string(dropped) + " objects left out (the output did not keep up)");
  }
  json_.reset();
  mqtt_.reset();
  TellNotices();
}

}  // namespace qw
