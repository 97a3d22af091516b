#pragma once
// StoreConsumer: the store as a consumer of the event stream (events/QueuedConsumer.h).
// On the reader thread each frame and each malformed frame becomes its row: the JSON
// object by the machine output's own writer (the decoded column is what --json-out
// writes), the record's fields, its receptions and its estimated airtime. The store's
// thread hands the rows to the writer (StoreWriter.h), which commits them in batches,
// keeps the database within its limits and gets through faults. A full queue does what
// it does for every consumer: a file source waits for the store, a live one never does.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "events/QueuedConsumer.h"
#include "heard/ChannelLoad.h"
#include "output/JsonFrame.h"
#include "settings/Settings.h"
#include "store/StoreWriter.h"

namespace qw {

class StoreConsumer final : public QueuedConsumer<StoreFrame> {
 public:
  // Room for a busy channel's minutes and a replay's next batch: the writer takes them a
  // batch at a time.
  static constexpr std::size_t kCapacity = 2048;

  // `receiver` names this monitor (--name); `baud` and `txDelayMs` are the settings the
  // airtime is estimated with. The database is open, or (`database` null) opened on the
  // store's thread by `opener` once another program's lock lets it.
  StoreConsumer(EventBus& bus, const std::string& name, std::unique_ptr<StoreDatabase> database,
                StoreWriter::Opener opener, StoreLimits limits, const std::string& receiver, std::uint32_t baud,
                std::uint32_t txDelayMs);
  ~StoreConsumer() override;

  // The frames written so far, and those given up. After the end (Finish), or any thread
  // for a look.
  std::uint64_t Written() const { return written_.load(std::memory_order_relaxed); }

 private:
  bool ItemOfFrame(const FrameEvent& event, StoreFrame& item) override;
  bool ItemOfMalformed(const MalformedEvent& event, StoreFrame& item) override;
  void Consume(std::span<StoreFrame> items) override;
  std::chrono::milliseconds IdleTime() const override { return kIdleTick; }
  void Idle() override;

  static constexpr std::chrono::milliseconds kIdleTick{250};

  // Reader thread.
  JsonFrameWriter json_;
  ChannelLoad airtime_;
  // The store's thread.
  StoreWriter writer_;
  std::atomic<std::uint64_t> written_{0};
};

// The store a run asks for: `name` (--db), or else the Store setting; null when none is
// asked for, or when the database cannot be opened (what is wrong is told through the
// bus then; the monitor goes on without the store). A database that another program
// holds locked is opened later. The consumer's thread is started; the caller subscribes it.
std::unique_ptr<StoreConsumer> OpenStoreConsumer(EventBus& bus, std::string name, const Settings& settings,
                                                 const std::string& receiver);

}  // namespace qw
