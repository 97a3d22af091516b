#include "sources/MqttSource.h"

#include <chrono>

namespace qw {
namespace {

constexpr std::string_view kQueueFull = "Warteschlange voll";
// A refused message is handed on with no more bytes than a frame has.
constexpr std::size_t kMaxShownBytes = FrameRecord::kMaxRaw;

MqttClient::Options Subscribing(MqttClient::Options options) {
  options.subscribe = true;
  return options;
}

}  // namespace

MqttSource::MqttSource(MqttEndpoint endpoint, MqttLogin login, MqttClient::Options options)
    : client_(std::move(endpoint), std::move(login), *this, Subscribing(options)), ring_(kQueueCapacity) {}

MqttSource::~MqttSource() { client_.Stop(); }

bool MqttSource::Open(std::string& error) {
  if (!client_.Open(error)) return false;
  if (!client_.Start()) {
    error = "cannot start the MQTT client's thread";
    return false;
  }
  // Told with the first Next, once someone listens, as the KISS client does.
  Push(true, std::string(" ").append(client_.Endpoint().Name()).append(": verbunden"));
  return true;
}

void MqttSource::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  ready_.notify_all();
}

void MqttSource::Push(bool notice, std::string_view bytes) {
  {
    std::lock_guard lock(mutex_);
    if (count_ == ring_.size()) {
      // The reader is behind: the message is left out and counted; a notice always
      // finds room (it takes the oldest message's place).
      if (!notice) {
        dropped_.fetch_add(1);
        return;
      }
      head_ = (head_ + 1) % ring_.size();
      --count_;
      dropped_.fetch_add(1);
    }
    Item& item = ring_[(head_ + count_) % ring_.size()];
    item.notice = notice;
    item.bytes.assign(bytes.data(), bytes.size());
    ++count_;
  }
  ready_.notify_one();
}

void MqttSource::OnMqttNotice(std::string_view line) { Push(true, line); }

void MqttSource::OnMqttMessage(std::string_view, ByteView payload) {
  // Too large a message is kept only as far as the reader needs to refuse it.
  Push(false, payload.First(MqttFrameReader::kMaxObject + 1).Chars());
}

FrameSource::Result MqttSource::Next(FrameRecord& record) {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopped_ || count_ > 0 || dropped_.load() > 0; });
      if (stopped_) return Result::End;
      if (const std::uint32_t dropped = dropped_.exchange(0); dropped > 0) {
        // Messages that found the queue full are left out as malformed frames are.
        lock.unlock();
        for (std::uint32_t i = 0; i < dropped; ++i) ReportMalformed(kQueueFull, ByteView());
        continue;
      }
      std::swap(taken_, ring_[head_]);
      head_ = (head_ + 1) % ring_.size();
      --count_;
    }
    if (taken_.notice) {
      Notice(taken_.bytes);
      continue;
    }
    std::string_view reason;
    const ByteView object(taken_.bytes);
    if (reader_.Read(object, record, reason)) return Result::Frame;
    ReportMalformed(reason, object.First(kMaxShownBytes));
  }
}

std::unique_ptr<FrameSource> OpenMqttSource(std::string_view spec, bool tls, const std::string& loginFile,
                                            std::string& error) {
  MqttEndpoint endpoint;
  if (!ParseMqttEndpoint(spec, tls, true, endpoint, error)) return nullptr;
  MqttLogin login;
  if (!LoadMqttLogin(loginFile, login, error)) return nullptr;
  auto source = std::make_unique<MqttSource>(std::move(endpoint), std::move(login));
  if (!source->Open(error)) return nullptr;
  return source;
}

}  // namespace qw
