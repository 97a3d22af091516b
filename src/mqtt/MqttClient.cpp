#include "mqtt/MqttClient.h"

#include <mosquitto.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "support/ThreadStart.h"

namespace qw {
namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr int kLoopMs = 50;
// At most this many messages go to the library a round, so that a flood waits in our
// bounded queue rather than in the library's unbounded one.
// Messages handed to the library in one round; its packets of a round are written out
// before the next round adds more.
constexpr int kSendBatch = 256;
// Frames dropped while connected are told at most this often (and at the end).
constexpr auto kDropTellEvery = std::chrono::seconds(1);
constexpr std::chrono::milliseconds kDrainLimit{3000};

void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

std::string ErrorText(int rc) {
  if (rc == MOSQ_ERR_ERRNO) return std::strerror(errno);
  return mosquitto_strerror(rc);
}

std::string ClientId() {
  static std::atomic<int> counter{0};
  return "quelwick-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

}  // namespace

MqttClient::MqttClient(MqttEndpoint endpoint, MqttLogin login, Listener& listener, Options options)
    : endpoint_(std::move(endpoint)),
      login_(std::move(login)),
      listener_(listener),
      options_(options),
      pause_(options.firstPauseMs, options.longestPauseMs),
      ring_(kQueueCapacity) {
  InitLibrary();
}

MqttClient::~MqttClient() {
  Stop();
  if (mosq_ != nullptr) mosquitto_destroy(mosq_);
}

void MqttClient::ConnectCallback(mosquitto*, void* self, int rc) { static_cast<MqttClient*>(self)->connack_ = rc; }

void MqttClient::MessageCallback(mosquitto*, void* self, const mosquitto_message* message) {
  const auto* payload = static_cast<const std::uint8_t*>(message->payload);
  static_cast<MqttClient*>(self)->listener_.OnMqttMessage(
      message->topic != nullptr ? message->topic : "",
      ByteView(payload, message->payloadlen > 0 ? static_cast<std::size_t>(message->payloadlen) : 0));
}

bool MqttClient::Configure(std::string& error) {
  mosq_ = mosquitto_new(ClientId().c_str(), true, this);
  if (mosq_ == nullptr) {
    error = "cannot make an MQTT client: " + std::string(std::strerror(errno));
    return false;
  }
  mosquitto_connect_callback_set(mosq_, ConnectCallback);
  mosquitto_message_callback_set(mosq_, MessageCallback);
  int rc = MOSQ_ERR_SUCCESS;
  if (!login_.user.empty())
    rc = mosquitto_username_pw_set(mosq_, login_.user.c_str(),
                                   login_.password.empty() ? nullptr : login_.password.c_str());
  if (rc == MOSQ_ERR_SUCCESS && endpoint_.tls) {
    // The system's certificates; the broker's name is checked against the host name.
    rc = mosquitto_int_option(mosq_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_set(mosq_, nullptr, "/etc/ssl/certs", nullptr, nullptr, nullptr);
  }
  if (rc != MOSQ_ERR_SUCCESS) {
    error = endpoint_.Name() + ": " + ErrorText(rc);
    return false;
  }
  return true;
}

bool MqttClient::Open(std::string& error) {
  if (!Configure(error)) return false;
  std::string reason;
  if (!Connect(reason)) {
    error = "cannot connect to the MQTT broker " + endpoint_.Name() + ": " + reason;
    return false;
  }
  return true;
}

bool MqttClient::Start() {
  return StartThread(thread_, [this] { Run(); });
}

bool MqttClient::Connect(std::string& reason) {
  connack_ = -1;
  int rc = mosquitto_connect_async(mosq_, endpoint_.host.c_str(), endpoint_.port, kKeepAliveSeconds);
  if (rc != MOSQ_ERR_SUCCESS) {
    reason = ErrorText(rc);
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + options_.connectTimeout;
  while (connack_ < 0) {
    if (stopping_) {
      reason = "stopped";
      return false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      reason = "no answer";
      mosquitto_disconnect(mosq_);
      return false;
    }
    rc = mosquitto_loop(mosq_, kLoopMs, 1);
    if (rc != MOSQ_ERR_SUCCESS) {
      reason = ErrorText(rc);
      return false;
    }
  }
  if (connack_ != 0) {
    reason = mosquitto_connack_string(connack_);
    mosquitto_disconnect(mosq_);
    return false;
  }
  if (options_.subscribe) {
    rc = mosquitto_subscribe(mosq_, nullptr, endpoint_.topic.c_str(), 0);
    if (rc != MOSQ_ERR_SUCCESS) {
      reason = ErrorText(rc);
      return false;
    }
  }
  connected_ = true;
  connectedAt_ = std::chrono::steady_clock::now();
  return true;
}

void MqttClient::Publish(std::string_view payload) {
  {
    std::lock_guard lock(mutex_);
    if (count_ == ring_.size()) {
      // Full: the oldest waiting message makes room.
      head_ = (head_ + 1) % ring_.size();
      --count_;
      ++dropped_;
    }
    ring_[(head_ + count_) % ring_.size()].assign(payload.data(), payload.size());
    ++count_;
  }
  wake_.notify_one();
}

std::uint64_t MqttClient::Dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

bool MqttClient::SendWaiting(std::string& reason) {
  // What the round before handed over is written out first.
  if (mosquitto_want_write(mosq_)) return true;
  for (int sent = 0; sent < kSendBatch; ++sent) {
    {
      std::lock_guard lock(mutex_);
      if (count_ == 0) break;
      sending_.swap(ring_[head_]);
      head_ = (head_ + 1) % ring_.size();
      --count_;
    }
    const int rc = mosquitto_publish(mosq_, nullptr, endpoint_.topic.c_str(), static_cast<int>(sending_.size()),
                                     sending_.data(), 0, false);
    if (rc != MOSQ_ERR_SUCCESS) {
      // The message is lost with the connection (QoS 0 promises no more).
      reason = ErrorText(rc);
      return false;
    }
  }
  return true;
}

bool MqttClient::SleepUnlessStopped(int ms) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
  return !stopping_;
}

std::string MqttClient::PauseText(int ms) const {
  if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms) + " ms";
}

void MqttClient::Notice(const std::string& text) {
  std::string line(" ");
  line += endpoint_.Name();
  line += ": ";
  line += text;
  listener_.OnMqttNotice(line);
}

void MqttClient::Run() {
  while (!stopping_) {
    if (!connected_) {
      if (!SleepUnlessStopped(pauseMs_)) break;
      std::string reason;
      if (!Connect(reason)) {
        pauseMs_ = pause_.Next();
        if (!stopping_) Notice("keine Verbindung (" + reason + "), neuer Versuch in " + PauseText(pauseMs_));
        continue;
      }
      Notice("verbunden");
      TellDropped();
      continue;
    }
    if (std::chrono::steady_clock::now() - droppedToldAt_ >= kDropTellEvery) TellDropped();
    std::string reason;
    bool ok = SendWaiting(reason);
    if (ok) {
      bool idle = false;
      {
        std::lock_guard lock(mutex_);
        idle = count_ == 0;
      }
      const int rc = mosquitto_loop(mosq_, idle && !mosquitto_want_write(mosq_) ? kLoopMs : 0, 1);
      if (rc != MOSQ_ERR_SUCCESS) {
        ok = false;
        reason = ErrorText(rc);
      }
    }
    if (!ok && !stopping_) {
      connected_ = false;
      mosquitto_disconnect(mosq_);
      if (std::chrono::steady_clock::now() - connectedAt_ >= std::chrono::milliseconds(options_.longestPauseMs))
        pause_.Reset();
      pauseMs_ = pause_.Next();
      Notice("Verbindung getrennt (" + reason + "), neuer Versuch in " + PauseText(pauseMs_));
    }
  }
  Drain(kDrainLimit);
  TellDropped();
}

void MqttClient::TellDropped() {
  droppedToldAt_ = std::chrono::steady_clock::now();
  std::uint64_t dropped = 0;
  {
    std::lock_guard lock(mutex_);
    dropped = dropped_ - droppedTold_;
    droppedTold_ = dropped_;
  }
  if (dropped > 0) Notice(std::to_string(dropped) + " Rahmen verworfen, die Warteschlange war voll");
}

void MqttClient::Drain(std::chrono::milliseconds limit) {
  if (!connected_) return;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string reason;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!SendWaiting(reason)) break;
    bool empty = false;
    {
      std::lock_guard lock(mutex_);
      empty = count_ == 0;
    }
    if (empty && !mosquitto_want_write(mosq_)) break;
    if (mosquitto_loop(mosq_, 10, 1) != MOSQ_ERR_SUCCESS) break;
  }
  mosquitto_disconnect(mosq_);
  connected_ = false;
}

void MqttClient::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

}  // namespace qw
