#pragma once
// The MQTT source, `mqtt:HOST[:PORT]/TOPIC` (`mqtts:` with TLS): the frames that other
// Quelwick receivers publish to a broker (--mqtt-out), from every topic the filter
// takes in (the wildcards + and # allowed), shown and filed as if received here, each
// with its receiver's name and its own time (MqttFrameReader.h).
//
// The first connection and subscription are made by Open, before the monitor starts, so
// that a wrong address is refused at once; later the network thread reconnects after
// growing pauses and tells the user (MqttClient.h). Messages wait for the reader in a
// bounded queue (kQueueCapacity); messages that are no frame objects (not JSON, another
// type, bad members or hex, too large), and messages that found the queue full, are
// counted and left out as malformed frames are. The source runs until it is stopped.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "mqtt/MqttClient.h"
#include "sources/FrameSource.h"
#include "sources/MqttFrameReader.h"

namespace qw {

class MqttSource : public FrameSource, private MqttClient::Listener {
 public:
  static constexpr std::size_t kQueueCapacity = 4096;

  MqttSource(MqttEndpoint endpoint, MqttLogin login, MqttClient::Options options = {});
  ~MqttSource() override;

  // Connects and subscribes, then starts the network thread; false with a message for
  // the user in `error`.
  bool Open(std::string& error);
  Result Next(FrameRecord& record) override;
  void Stop() override;
  bool Live() const override { return true; }

 private:
  struct Item {
    bool notice = false;
    std::string bytes;
  };

  void OnMqttNotice(std::string_view line) override;
  void OnMqttMessage(std::string_view topic, ByteView payload) override;
  void Push(bool notice, std::string_view bytes);

  MqttClient client_;
  MqttFrameReader reader_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Item> ring_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::atomic<std::uint32_t> dropped_{0};  // messages that found the queue full
  Item taken_;
};

// Parses the part after "mqtt:" or "mqtts:" and makes the source; null with a message
// for the user in `error`. The login comes from `loginFile` or the environment.
std::unique_ptr<FrameSource> OpenMqttSource(std::string_view spec, bool tls, const std::string& loginFile,
                                            std::string& error);

}  // namespace qw
