// The event stream end to end on the frame pipeline: what a source's frames make every
// subscriber see, in order, and what the queued consumers' full-queue rule does to the
// pipeline (nothing holds it up).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "events/QueuedConsumer.h"
#include "monitor/SourceSpec.h"
#include "testsupport/CaptureFile.h"
#include "testsupport/EventRig.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

using namespace std::chrono_literals;

const ReceptionTime kMinuteStart = std::chrono::system_clock::from_time_t(1'800'000'000 - 1'800'000'000 % 60);

TEST(EventStream, AFramesSourceTellsEverySubscriberEveryEventInOrder) {
  TempDir dir;
  const std::string capture = dir / "events.pcap";
  WriteAx25Capture(capture,
                   {RawFrame("DL1ABC", "CQ", {}, "hello"), Bytes{0x01, 0x02},
                    RawFrame("DB0XYZ-2", "CQ", {"DB0RPT*"}, "relayed"), RawFrame("DL1ABC", "CQ", {}, "again")});
  EventRig rig;
  rig.SubscribeRecorderAndHeardList();
  std::string error;
  std::unique_ptr<FrameSource> source = OpenFrameSource("pcap:" + capture, {0, false}, error);
  ASSERT_TRUE(source) << error;
  rig.Play(*source);
  EXPECT_EQ(rig.recorder.lines, (std::vector<std::string>{
                                    "frame DL1ABC>CQ port 1 pid 240 by rig",
                                    "station new DL1ABC port 1 frames 1",
                                    "malformed zu kurz port 1 bytes 2 by rig",
                                    "frame DB0XYZ-2>CQ port 1 pid 240 by rig",
                                    "station new DB0XYZ-2 port 1 frames 1",
                                    "frame DL1ABC>CQ port 1 pid 240 by rig",
                                }));
}

TEST(EventStream, AMinuteOfLoadIsToldWhenTheFirstFrameOfALaterMinuteComes) {
  EventRig rig;
  rig.SubscribeRecorderAndHeardList();
  const Bytes frame = RawFrame("DL1ABC", "CQ", {}, "0123456789");
  rig.Raw(frame, kMinuteStart + 1s);
  rig.Raw(frame, kMinuteStart + 59s);
  rig.Raw(frame, kMinuteStart + 61s);
  const std::int64_t minute = ChannelLoad::MinuteOf(kMinuteStart);
  const std::size_t bytes = 2 * frame.size();
  EXPECT_EQ(rig.recorder.lines,
            (std::vector<std::string>{
                "frame DL1ABC>CQ port 1 pid 240 by rig",
                "station new DL1ABC port 1 frames 1",
                "frame DL1ABC>CQ port 1 pid 240 by rig",
                "frame DL1ABC>CQ port 1 pid 240 by rig",
                "load " + std::to_string(minute) + " port 1 frames 2 bytes " + std::to_string(bytes),
                "station update DL1ABC port 1 frames 3",
            }));
}

TEST(EventStream, ATextSourcesHeaderIsParsedOnceAndOneThatDoesNotParseIsAMalformedFrame) {
  EventRig rig;
  rig.SubscribeRecorderAndHeardList();
  rig.HeaderText("fm DL1ABC to CQ ctl UI^ pid F0 - 12:00:00", "text", kMinuteStart);
  rig.HeaderText("garbage", "text", kMinuteStart);
  EXPECT_EQ(rig.recorder.lines, (std::vector<std::string>{
                                    "frame DL1ABC>CQ port 1 pid 240 by rig",
                                    "station new DL1ABC port 1 frames 1",
                                    "malformed Kopfzeile unlesbar port 1 bytes 7 by rig",
                                }));
  // The display showed the frame that parsed, and only that.
  EXPECT_NE(rig.console.MonitorText().find("DL1ABC"), std::string::npos);
}

TEST(EventStream, AFrameFromAnotherReceiverIsReceivedByIt) {
  EventRig rig;
  rig.SubscribeRecorderAndHeardList();
  const Bytes frame = RawFrame("DL1ABC", "CQ", {}, "hello");
  ASSERT_EQ(RawToFrameRecord(ByteView(frame.data(), frame.size()), false, kMinuteStart, rig.record),
            Ax25DecodeResult::Ok);
  rig.record.receiver = ShortText("site1");
  rig.pipeline.ProcessFrame(rig.record);
  ASSERT_FALSE(rig.recorder.lines.empty());
  EXPECT_EQ(rig.recorder.lines[0], "frame DL1ABC>CQ port 1 pid 240 by site1");
}

TEST(EventStream, AFrameOfANamedSourceGetsThePortOfItsRangeAndItsName) {
  EventRig rig;
  rig.SubscribeRecorderAndHeardList();
  SourcePorts ports;
  ports.Add("", 1, false);
  ports.Add("70cm", 1, true);
  rig.pipeline.SetPorts(&ports);
  const Bytes frame = RawFrame("DL1ABC", "CQ", {}, "hello");
  ASSERT_EQ(RawToFrameRecord(ByteView(frame.data(), frame.size()), false, kMinuteStart, rig.record),
            Ax25DecodeResult::Ok);
  rig.record.sourceIndex = 1;
  rig.pipeline.ProcessFrame(rig.record);
  rig.pipeline.ProcessMalformed(MalformedFrame{"zu kurz", ByteView("ab"), 1, kMinuteStart, {}, 1});
  EXPECT_EQ(rig.recorder.lines, (std::vector<std::string>{
                                    "frame DL1ABC>CQ port 2=70cm pid 240 by rig",
                                    "station new DL1ABC port 2 frames 1",
                                    "malformed zu kurz port 2 bytes 2 by rig",
                                }));
  // The header line names the port and shows its number; the header text has the number.
  EXPECT_NE(rig.console.MonitorText().find("70cm:\xB0\xB0"
                                           "AX25\xB0"
                                           "2\xB0"
                                           "DL1ABC"),
            std::string::npos)
      << rig.console.MonitorText();
  EXPECT_EQ(rig.record.Header().View().substr(0, 10), "2:fm DL1AB");
}

// A queued consumer that takes nothing until it is let go: a reader that never reads.
class NeverReads final : public QueuedConsumer<int> {
 public:
  NeverReads(EventBus& bus, std::size_t capacity, std::chrono::milliseconds stall)
      : QueuedConsumer(bus, "never", "events", capacity, stall) {}
  ~NeverReads() override {
    LetGo();
    Finish();
  }
  void LetGo() {
    std::lock_guard lock(mutex_);
    free_ = true;
    wake_.notify_all();
  }
  int consumed = 0;

 private:
  bool ItemOfFrame(const FrameEvent& event, int& item) override {
    item = event.Record().infoLength;
    return true;
  }
  void Consume(std::span<int> items) override {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return free_; });
    consumed += static_cast<int>(items.size());
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  bool free_ = false;
};

TEST(EventStream, AConsumerThatNeverReadsHoldsUpNeitherALiveSourceNorTheDisplay) {
  EventRig rig;
  rig.SubscribeRecorderAndHeardList();
  NeverReads never(rig.events, 16, 60s);
  ASSERT_TRUE(never.Start());
  rig.events.Subscribe(never);
  rig.events.SetHoldBack(false);  // a TNC
  const Bytes frame = RawFrame("DL1ABC", "CQ", {}, "0123456789");
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 200; ++i) rig.Raw(frame, kMinuteStart);
  // Nothing waited: far less than the consumer's stall time went by.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  // At most the queue and the one batch the consumer holds got through; the rest were
  // dropped, oldest first.
  EXPECT_GE(never.Dropped(), 200u - 16u - 16u);
  rig.Raw(frame, kMinuteStart);  // tells what was told meanwhile
  const auto told = std::count_if(rig.recorder.lines.begin(), rig.recorder.lines.end(),
                                  [](const std::string& line) { return line.starts_with("notice never:"); });
  EXPECT_EQ(told, 1);
  EXPECT_EQ(std::count(rig.recorder.lines.begin(), rig.recorder.lines.end(), "frame DL1ABC>CQ port 1 pid 240 by rig"),
            201);
  rig.events.Unsubscribe(never);
}

TEST(EventStream, AFileSourceWaitsForAConsumerThatMakesNoProgressOnlyUntilItIsStalled) {
  EventRig rig;
  rig.SubscribeRecorderAndHeardList();
  NeverReads never(rig.events, 4, 50ms);
  ASSERT_TRUE(never.Start());
  rig.events.Subscribe(never);
  rig.events.SetHoldBack(true);  // a capture
  const Bytes frame = RawFrame("DL1ABC", "CQ", {}, "0123456789");
  for (int i = 0; i < 50; ++i) rig.Raw(frame, kMinuteStart);
  EXPECT_TRUE(never.Stalled());
  EXPECT_GT(never.Dropped(), 0u);
  rig.Raw(frame, kMinuteStart);
  const auto told = std::count_if(rig.recorder.lines.begin(), rig.recorder.lines.end(),
                                  [](const std::string& line) { return line.starts_with("notice never:"); });
  EXPECT_EQ(told, 1);
  rig.events.Unsubscribe(never);
}

}  // namespace
}  // namespace qw::test
