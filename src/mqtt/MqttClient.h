#pragma once
// MqttClient: one connection to an MQTT broker (libmosquitto), run by a thread of its
// own that does all the network work: it connects, subscribes (for a source) or sends
// what waits in its queue (for an output), and when the broker goes away it tells its
// listener and tries again after a growing pause (1, 2, 4, 8, 16, 30, 30 ... s, as the
// KISS client does) for as long as the program runs; a connection that lasted as long
// as the longest pause starts the pauses again at the first. Messages are sent with
// QoS 0.
//
// Publishing only copies the message into a bounded queue (kQueueCapacity messages):
// while the broker is away they wait there and are sent after the reconnect; when the
// queue is full the oldest waiting message is dropped and counted. The thread and the
// publisher share nothing but that queue.
//
// With `mqtts` the broker's certificate is checked against the system's certificates
// (and its name against the host name).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "mqtt/MqttEndpoint.h"
#include "mqtt/MqttLogin.h"
#include "support/ByteView.h"
#include "support/ReconnectPause.h"

struct mosquitto;
struct mosquitto_message;

namespace qw {

class MqttClient {
 public:
  static constexpr std::size_t kQueueCapacity = 4096;

  // What the client tells its owner, on the client's thread.
  class Listener {
   public:
    virtual ~Listener() = default;
    // A line for the user about the connection ("verbunden", "Verbindung getrennt ...").
    virtual void OnMqttNotice(std::string_view line) = 0;
    // A message on a subscribed topic.
    virtual void OnMqttMessage(std::string_view topic, ByteView payload) {
      (void)topic;
      (void)payload;
    }
  };

  struct Options {
    bool subscribe = false;  // subscribe to the endpoint's topic (filter)
    int firstPauseMs = 1000;
    int longestPauseMs = 30000;
    std::chrono::milliseconds connectTimeout{10000};
  };

  MqttClient(MqttEndpoint endpoint, MqttLogin login, Listener& listener, Options options);
  ~MqttClient();
  MqttClient(const MqttClient&) = delete;
  MqttClient& operator=(const MqttClient&) = delete;

  // The first connection, on the calling thread, before Start: false with a message
  // for the user in `error` (so that a wrong address is refused at once).
  bool Open(std::string& error);
  // Starts the network thread.
  bool Start();
  // Sends what is still waiting (for at most a few seconds when connected), disconnects
  // and ends the thread. Any wait ends at once.
  void Stop();

  // Queues one message for the endpoint's topic. Any one thread.
  void Publish(std::string_view payload);
  // Messages dropped from the full queue so far.
  std::uint64_t Dropped() const;

  const MqttEndpoint& Endpoint() const { return endpoint_; }

 private:
  static void ConnectCallback(mosquitto* m, void* self, int rc);
  static void MessageCallback(mosquitto* m, void* self, const mosquitto_message* message);

  bool Configure(std::string& error);
  // Connects and, for a source, subscribes; false with the reason.
  bool Connect(std::string& reason);
  void Run();
  // Sends queued messages while the socket takes them; false when the connection is lost.
  bool SendWaiting(std::string& reason);
  // Waits until the next attempt; false when stopped meanwhile.
  bool SleepUnlessStopped(int ms);
  void Drain(std::chrono::milliseconds limit);
  // Tells the frames dropped since the last telling, if any.
  void TellDropped();
  void Notice(const std::string& text);
  std::string PauseText(int ms) const;

  const MqttEndpoint endpoint_;
  const MqttLogin login_;
  Listener& listener_;
  const Options options_;
  mosquitto* mosq_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  bool connected_ = false;
  int connack_ = -1;  // the broker's answer to the last connect; -1 while none came
  ReconnectPause pause_;
  int pauseMs_ = 0;  // the pause before the coming attempt
  std::chrono::steady_clock::time_point connectedAt_;

  // The queue of messages to publish: a ring of reused strings.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::string> ring_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::uint64_t dropped_ = 0;
  std::uint64_t droppedTold_ = 0;
  std::chrono::steady_clock::time_point droppedToldAt_{};  // the client's thread only
  std::string sending_;
};

}  // namespace qw
