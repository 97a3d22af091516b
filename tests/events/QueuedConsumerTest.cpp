// The queued consumers' rule of a full queue, on a bus of their own, and the frame
// event's decoding once for all.

#include "events/QueuedConsumer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "events/Events.h"
#include "testsupport/Eventually.h"
#include "ui/MonitorLock.h"

namespace qw {
namespace {

using namespace std::chrono_literals;

// Keeps the notices told.
class NoticeList : public EventSubscriber {
 public:
  void OnNotice(const NoticeEvent& event) override { lines.emplace_back(event.line); }
  std::vector<std::string> lines;
};

// Takes each frame's information length; consumes slowly (it makes progress).
class SlowConsumer final : public QueuedConsumer<int> {
 public:
  SlowConsumer(EventBus& bus, std::size_t capacity) : QueuedConsumer(bus, "slow", "items", capacity) {}
  ~SlowConsumer() override { Finish(); }
  void Add(int value) {
    PushItem([&](int& item) { item = value; });
  }
  void Fail() { failNext_ = true; }
  std::vector<int> seen;  // the consumer thread's; read after Finish

 private:
  void Consume(std::span<int> items) override {
    std::this_thread::sleep_for(1ms);
    seen.insert(seen.end(), items.begin(), items.end());
    if (failNext_) StopTaking();
  }
  std::atomic<bool> failNext_{false};
};

TEST(QueuedConsumer, AFileSourceIsHeldBackByASlowConsumerAndLosesNothing) {
  EventBus bus;
  bus.SetHoldBack(true);
  SlowConsumer consumer(bus, 8);
  ASSERT_TRUE(consumer.Start());
  for (int i = 0; i < 500; ++i) consumer.Add(i);
  consumer.Finish();
  ASSERT_EQ(consumer.seen.size(), 500u);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(consumer.seen[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(consumer.Dropped(), 0u);
  EXPECT_FALSE(consumer.Stalled());
}

TEST(QueuedConsumer, TheWaitForRoomHappensWithoutTheMonitorLock) {
  EventBus bus;
  MonitorLock lock;
  bus.SetLock(&lock);
  bus.SetHoldBack(true);
  SlowConsumer consumer(bus, 1);
  ASSERT_TRUE(consumer.Start());
  std::atomic<bool> done{false};
  std::atomic<int> keyCommands{0};
  // Another thread (the key loop) takes the lock again and again while the publisher,
  // holding it, is held back.
  std::thread keys([&] {
    while (!done) {
      MonitorLock::Guard hold(lock);
      ++keyCommands;
    }
  });
  {
    MonitorLock::Guard hold(lock);
    for (int i = 0; i < 50; ++i) consumer.Add(i);
  }
  done = true;
  keys.join();
  consumer.Finish();
  EXPECT_EQ(consumer.seen.size(), 50u);
  EXPECT_GT(keyCommands.load(), 1);
}

TEST(QueuedConsumer, AFailedConsumerTakesNothingMoreAndWhatWasLeftOutIsToldAtTheEnd) {
  EventBus bus;
  NoticeList notices;
  bus.Subscribe(notices);
  SlowConsumer consumer(bus, 8);
  ASSERT_TRUE(consumer.Start());
  consumer.Fail();
  // Once its first batch has failed, every item is dropped.
  ASSERT_TRUE(Eventually([&] {
    consumer.Add(1);
    return consumer.Dropped() > 0;
  }));
  consumer.Finish();
  bus.PublishNotices();
  ASSERT_FALSE(notices.lines.empty());
  EXPECT_EQ(notices.lines.back(),
            " slow: " + std::to_string(consumer.Dropped()) + " items left out (the output did not keep up)");
}

class CountingDecoder : public LayerDecoder {
 public:
  void DecodeInto(const FrameRecord&, FrameLayers& layers) override {
    ++calls;
    layers.segmentInnerDecoded = true;
  }
  int calls = 0;
};

TEST(FrameDecoding, TheLayersAreDecodedAtTheFirstAskOnceForEveryConsumer) {
  CountingDecoder decoder;
  FrameDecoding decoding(decoder);
  FrameRecord record;
  record.pid = 0xCC;
  const FrameEvent event(record, decoding, {});
  EXPECT_EQ(decoder.calls, 0);
  EXPECT_TRUE(event.Layers().segmentInnerDecoded);
  EXPECT_TRUE(event.Layers().segmentInnerDecoded);
  EXPECT_EQ(decoder.calls, 1);
  decoding.Reset();    // the next frame
  record.pid = NoPid;  // without a PID nothing is decoded
  EXPECT_FALSE(event.Layers().segmentInnerDecoded);
  EXPECT_EQ(decoder.calls, 1);
}

}  // namespace
}  // namespace qw
