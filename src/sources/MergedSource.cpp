#include "sources/MergedSource.h"

#include "support/ThreadStart.h"

namespace qw {

// Reads one source on a thread of its own.
class MergedSource::Reader : private SourceNotices {
 public:
  Reader(MergedSource& owner, std::unique_ptr<FrameSource> source, std::uint8_t index)
      : owner_(owner), source_(std::move(source)), index_(index) {
    source_->SetNotices(this);
  }
  ~Reader() {
    source_->Stop();
    if (thread_.joinable()) thread_.join();
  }
  bool Start() {
    return StartThread(thread_, [this] { Run(); });
  }
  void Stop() { source_->Stop(); }
  bool Live() const { return source_->Live(); }
  bool EndedDamaged() const { return source_->EndedDamaged(); }

 private:
  void Run() {
    Item item;
    while (source_->Next(item.frame) == Result::Frame) {
      item.kind = Item::Kind::Frame;
      item.frame.sourceIndex = index_;
      owner_.Put(std::move(item));
      item = Item();
    }
    owner_.SourceEnded();
  }
  void OnSourceNotice(std::string_view line) override {
    Item item;
    item.kind = Item::Kind::Notice;
    item.text = line;
    owner_.Put(std::move(item));
  }
  void OnMalformed(const MalformedFrame& frame) override {
    Item item;
    item.kind = Item::Kind::Malformed;
    item.text = frame.reason;
    item.bytes.assign(frame.bytes.data(), frame.bytes.data() + frame.bytes.size());
    item.malformed = frame;
    item.malformed.receiver = {};  // its text is the source's, gone after the call
    item.malformed.sourceIndex = index_;
    owner_.Put(std::move(item));
  }

  MergedSource& owner_;
  std::unique_ptr<FrameSource> source_;
  const std::uint8_t index_;
  std::thread thread_;
};

MergedSource::MergedSource(std::vector<std::unique_ptr<FrameSource>> sources, SourcePorts ports)
    : ports_(std::move(ports)) {
  for (std::size_t i = 0; i < sources.size(); ++i) {
    live_ = live_ || sources[i]->Live();
    readers_.push_back(std::make_unique<Reader>(*this, std::move(sources[i]), static_cast<std::uint8_t>(i)));
  }
  running_ = readers_.size();
  for (auto& reader : readers_)
    if (!reader->Start()) SourceEnded();
}

MergedSource::~MergedSource() {
  Stop();
  readers_.clear();
}

void MergedSource::Stop() {
  FrameSource::Stop();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (auto& reader : readers_) reader->Stop();
}

void MergedSource::Put(Item item) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopping_ || queue_.size() < kQueueFrames; });
  if (stopping_) return;
  queue_.push_back(std::move(item));
  changed_.notify_all();
}

void MergedSource::SourceEnded() {
  {
    std::lock_guard lock(mutex_);
    if (running_ > 0) --running_;
  }
  changed_.notify_all();
}

FrameSource::Result MergedSource::Next(FrameRecord& frame) {
  for (;;) {
    Item item;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !queue_.empty() || running_ == 0; });
      if (queue_.empty()) {
        // Every source has ended (or the merge was stopped): a damaged one makes the end
        // a damaged one.
        for (auto& reader : readers_)
          if (reader->EndedDamaged()) MarkDamaged();
        return Result::End;
      }
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    changed_.notify_all();
    switch (item.kind) {
      case Item::Kind::Notice: Notice(item.text); break;
      case Item::Kind::Malformed: {
        MalformedFrame malformed = item.malformed;
        malformed.reason = item.text;
        malformed.bytes = ByteView(item.bytes.data(), item.bytes.size());
        malformed.port = ports_.PortOf(malformed.sourceIndex, malformed.port);
        malformed.portName = ports_.NameOf(malformed.sourceIndex);
        ReportMalformed(malformed);
        break;
      }
      case Item::Kind::Frame: {
        frame = item.frame;
        if (!frame.fromHeaderText) {
          const std::uint8_t port = ports_.PortOf(frame.sourceIndex, frame.port);
          if (port != frame.port) {
            frame.port = port;
            frame.HeaderChanged();
          }
        }
        frame.portName = ShortText(ports_.NameOf(frame.sourceIndex));
        return Result::Frame;
      }
    }
  }
}

}  // namespace qw
