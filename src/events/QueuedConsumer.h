#pragma once
// QueuedConsumer<Item>: a consumer of the event stream that talks to the outside (the
// JSON file, MQTT, a database, a web socket) and so runs on a thread of its own behind a
// bounded queue. How to write one:
//
//   class RowWriter final : public QueuedConsumer<Row> {
//    public:
//     explicit RowWriter(EventBus& bus) : QueuedConsumer(bus, "store", "rows") {}
//     ~RowWriter() override { Finish(); }           // before the members go
//    private:
//     // Reader thread, monitor lock held: copy what you need into `row` (reused, so
//     // keep its buffers); false takes nothing of this event.
//     bool ItemOfFrame(const FrameEvent& event, Row& row) override { ...; return true; }
//     // Own thread: the items in the order of the events, as many as waited.
//     void Consume(std::span<Row> rows) override { ... }
//   };
//
//   RowWriter writer(bus);
//   writer.Start();            // its thread
//   bus.Subscribe(writer);     // then it is told of every event
//   ...                        // at the end, once the reader has ended:
//   bus.Unsubscribe(writer);
//   writer.Finish();           // consumes what waits, ends the thread, tells the count left out
//
// Item must be default-constructible and swappable; items are reused (swapped between
// the queue and the consumer), so a string or a vector in one keeps its memory and a
// flood costs no heap allocation per event.
//
// The rule of a full queue, the same for every consumer:
// - Frames from a file source (a capture, a replay, the demo; EventBus::HoldsBack) wait
//   for room, without the monitor lock, as long as the consumer makes progress: a
//   replay loses nothing however slow the consumer is.
// - A consumer that makes no progress for kStallTime (or the time it is made with) (a reader that never reads, a disk
//   that hangs) is marked stalled and told once; from then on the oldest waiting item is
//   dropped for each new one, so that the replay never hangs on it. Once it takes items
//   again it is held back for again.
// - Frames from a live source (a TNC, AGW, MQTT) never wait: past the bound the oldest
//   waiting item is dropped and counted, and that is told once.
// - A consumer that has failed for good (StopTaking) gets nothing more; every later item
//   is dropped and counted.
// What was dropped is told at the end (Finish). Tellings go to the bus's notices.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "events/EventBus.h"
#include "events/EventSubscriber.h"
#include "support/ThreadStart.h"

namespace qw {

template <typename Item>
class QueuedConsumer : public EventSubscriber {
 public:
  static constexpr std::size_t kDefaultCapacity = 1024;
  static constexpr std::chrono::milliseconds kStallTime{3000};
  // After each batch the thread rests this long before it takes more, unless half the
  // queue is waiting by then (a batch is ready: it is taken at once, so a flood is
  // written as fast as the consumer goes): an item that comes to an idle consumer is
  // taken at once, and under a trickle the thread wakes a few hundred times a second
  // rather than for every item.
  static constexpr std::chrono::milliseconds kGatherTime{2};

  // `name` names the consumer in what is told ("JSON output today.jsonl"), `noun` its
  // items ("objects"); at most `capacity` items wait.
  QueuedConsumer(EventBus& bus, std::string name, std::string noun, std::size_t capacity = kDefaultCapacity,
                 std::chrono::milliseconds stallTime = kStallTime)
      : bus_(bus),
        name_(std::move(name)),
        noun_(std::move(noun)),
        stallTime_(stallTime),
        ring_(std::max<std::size_t>(capacity, 1)) {}
  ~QueuedConsumer() override { Finish(); }
  QueuedConsumer(const QueuedConsumer&) = delete;
  QueuedConsumer& operator=(const QueuedConsumer&) = delete;

  // Starts the consumer's thread; false when it cannot be made (that is told, and every
  // item is dropped and counted).
  bool Start() {
    if (StartThread(thread_, [this] { Run(); })) return true;
    {
      std::lock_guard lock(mutex_);
      refusing_ = true;
    }
    bus_.Tell(" " + name_ + ": no thread to take the " + noun_ + "; they are left out");
    return false;
  }
  // Consumes what waits, ends the thread, and tells how many items were left out. A
  // derived class calls it in its destructor. Not on the consumer's thread.
  void Finish() {
    {
      std::lock_guard lock(mutex_);
      if (finished_) return;
      stopping_ = true;
    }
    wake_.notify_one();
    room_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::uint64_t dropped = 0;
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
      dropped = dropped_;
    }
    if (dropped > 0)
      bus_.Tell(" " + name_ + ": " + std::to_string(dropped) + " " + noun_ + " left out (the output did not keep up)");
  }

  // Items dropped so far. Any thread.
  std::uint64_t Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
  }
  // Marked stalled now. Any thread.
  bool Stalled() const {
    std::lock_guard lock(mutex_);
    return stalled_;
  }
  const std::string& Name() const { return name_; }

 protected:
  // The reader thread's half: the item for an event, into `item` (reused); false: none.
  virtual bool ItemOfFrame(const FrameEvent& event, Item& item) { return Ignore(event, item); }
  virtual bool ItemOfMalformed(const MalformedEvent& event, Item& item) { return Ignore(event, item); }
  virtual bool ItemOfStation(const StationEvent& event, Item& item) { return Ignore(event, item); }
  virtual bool ItemOfLoadMinute(const LoadMinuteEvent& event, Item& item) { return Ignore(event, item); }
  virtual bool ItemOfLink(const LinkEvent& event, Item& item) { return Ignore(event, item); }
  // The consumer's own thread: the items, in order.
  virtual void Consume(std::span<Item> items) = 0;
  // A consumer with work of its own between items (the store commits its batch on time)
  // says how long its thread may wait for items before Idle() is called; zero: never.
  virtual std::chrono::milliseconds IdleTime() const { return std::chrono::milliseconds(0); }
  // The consumer's own thread, after IdleTime() without items.
  virtual void Idle() {}

  // From Consume: the consumer has failed for good; every later item is dropped.
  void StopTaking() {
    {
      std::lock_guard lock(mutex_);
      refusing_ = true;
    }
    room_.notify_all();
  }
  EventBus& Bus() { return bus_; }
  // An item made by `fill(Item&)` on the publishing thread, queued as an event's would be.
  template <typename Fill>
  void PushItem(Fill fill) {
    fill(staging_);
    Push();
  }

 private:
  template <typename Event>
  static bool Ignore(const Event&, Item&) {
    return false;
  }

  void OnFrame(const FrameEvent& event) final {
    if (ItemOfFrame(event, staging_)) Push();
  }
  void OnMalformed(const MalformedEvent& event) final {
    if (ItemOfMalformed(event, staging_)) Push();
  }
  void OnStation(const StationEvent& event) final {
    if (ItemOfStation(event, staging_)) Push();
  }
  void OnLoadMinute(const LoadMinuteEvent& event) final {
    if (ItemOfLoadMinute(event, staging_)) Push();
  }
  void OnLink(const LinkEvent& event) final {
    if (ItemOfLink(event, staging_)) Push();
  }

  bool Full() const { return count_ == ring_.size(); }

  // Puts the staged item into the queue by the rule above.
  void Push() {
    std::unique_lock lock(mutex_);
    if (refusing_ || stopping_) {
      ++dropped_;
      return;
    }
    if (Full() && bus_.HoldsBack() && !stalled_) {
      lock.unlock();
      bus_.WaitUnlocked([this] { WaitForRoom(); });
      lock.lock();
      if (refusing_ || stopping_) {
        ++dropped_;
        return;
      }
    }
    if (Full()) {
      // A live source, or a stalled consumer: the oldest waiting item goes.
      tail_ = (tail_ + 1) % ring_.size();
      --count_;
      ++dropped_;
      if (!bus_.HoldsBack() && !dropTold_) {
        dropTold_ = true;
        bus_.Tell(" " + name_ + ": does not keep up; the oldest " + noun_ + " are left out");
      }
    }
    std::swap(ring_[(tail_ + count_) % ring_.size()], staging_);
    ++count_;
    if (idle_) {
      idle_ = false;
      wake_.notify_one();
    } else if (resting_ && BatchReady()) {
      resting_ = false;
      wake_.notify_one();
    }
  }

  bool BatchReady() const { return count_ >= (ring_.size() + 1) / 2; }

  // Without the monitor lock: until there is room, or the consumer has made no progress
  // for kStallTime (then it is stalled).
  void WaitForRoom() {
    std::unique_lock lock(mutex_);
    while (Full() && !refusing_ && !stopping_) {
      const std::uint64_t before = batches_;
      const bool moved =
          room_.wait_for(lock, stallTime_, [&] { return !Full() || refusing_ || stopping_ || batches_ != before; });
      if (!moved) {
        stalled_ = true;
        if (!stallTold_) {
          stallTold_ = true;
          bus_.Tell(" " + name_ + ": makes no progress; " + noun_ + " are left out while it stays so");
        }
        return;
      }
    }
  }

  void Run() {
    std::vector<Item> batch(ring_.size());
    std::unique_lock lock(mutex_);
    for (;;) {
      idle_ = true;
      const auto waiting = [&] { return count_ > 0 || stopping_; };
      if (const std::chrono::milliseconds idleTime = IdleTime(); idleTime.count() > 0) {
        if (!wake_.wait_for(lock, idleTime, waiting)) {
          lock.unlock();
          Idle();
          lock.lock();
          continue;
        }
      } else {
        wake_.wait(lock, waiting);
      }
      idle_ = false;
      if (count_ == 0) break;  // stopping, and nothing waits
      const std::size_t n = count_;
      for (std::size_t i = 0; i < n; ++i) std::swap(ring_[(tail_ + i) % ring_.size()], batch[i]);
      tail_ = (tail_ + n) % ring_.size();
      count_ = 0;
      const bool refusing = refusing_;
      lock.unlock();
      room_.notify_all();
      if (!refusing) Consume(std::span<Item>(batch.data(), n));
      lock.lock();
      // Done with a batch: that is progress.
      ++batches_;
      stalled_ = false;
      room_.notify_all();
      if (!stopping_ && !BatchReady()) {
        resting_ = true;
        wake_.wait_for(lock, kGatherTime, [&] { return stopping_ || BatchReady(); });
        resting_ = false;
      }
    }
  }

  EventBus& bus_;
  const std::string name_;
  const std::string noun_;
  const std::chrono::milliseconds stallTime_;
  Item staging_{};  // the reader thread's item, made before it goes into the queue
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // items came, or the end
  bool resting_ = false;          // the thread rests after a batch (mutex_)
  std::condition_variable room_;  // the consumer took items or finished a batch
  std::vector<Item> ring_;
  std::size_t tail_ = 0;
  std::size_t count_ = 0;
  std::uint64_t batches_ = 0;
  std::uint64_t dropped_ = 0;
  bool idle_ = false;  // the thread waits for items: the next one wakes it
  bool stalled_ = false;
  bool stallTold_ = false;
  bool dropTold_ = false;
  bool refusing_ = false;
  bool stopping_ = false;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace qw
