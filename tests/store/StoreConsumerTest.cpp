// The store as a consumer of the event stream: every frame the pipeline publishes,
// whatever the display hides, and the malformed ones, with their receptions; committed
// on time on a quiet channel (no next frame needed), and a replay never loses a frame
// however far the store falls behind.

#include <gtest/gtest.h>

#include "store/SqliteStore.h"
#include "store/StoreConsumer.h"
#include "testsupport/EventRig.h"
#include "testsupport/Eventually.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

std::int64_t Count(const std::string& path) {
  std::string error;
  auto db = SqliteStore::Open(path, SqliteStore::Mode::Read, error);
  return db ? db->FrameCount() : -1;
}

class StoreConsumerTest : public ::testing::Test {
 protected:
  std::unique_ptr<StoreConsumer> Open() {
    settings_.StoreDays = 0;
    auto consumer = OpenStoreConsumer(rig_.events, path_, settings_, "station-a");
    if (consumer) rig_.events.Subscribe(*consumer);
    return consumer;
  }

  TempDir dir_;
  std::string path_ = dir_ / "store.db";
  Settings settings_;
  EventRig rig_;
};

TEST_F(StoreConsumerTest, EveryFrameIsStoredWhateverTheDisplayHidesAndCommittedWithoutANextFrame) {
  rig_.settings.OnlyDataFrames = true;  // RR frames are not shown
  rig_.settings.ShowAX = false;         // text frames neither
  auto store = Open();
  ASSERT_TRUE(store);
  const auto now = std::chrono::system_clock::now();
  rig_.Raw(RawFrame("DK5ZB", "DB0QWK", {}, "", Ax25FrameType::RR), now);
  rig_.Raw(RawFrame("DK5ZB", "CQ", {"DB0HAM*"}, "Hallo"), now);
  rig_.pipeline.ProcessMalformed(MalformedFrame{"zu kurz", ByteView(std::string_view("\x01\x02")), 1, now, {}});
  // The channel is quiet now: the batch is committed all the same.
  EXPECT_TRUE(Eventually([&] { return Count(path_) == 3; }));
  rig_.events.Unsubscribe(*store);
  store.reset();
  std::string error;
  auto db = SqliteStore::Open(path_, SqliteStore::Mode::Read, error);
  ASSERT_TRUE(db) << error;
  std::vector<StoredFrameRow> rows;
  db->Frames(
      {},
      [&](const StoredFrameRow& row) {
        rows.push_back(row);
        return true;
      },
      error);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NE(rows[0].decoded.find("\"frame\":\"RR\""), std::string::npos) << rows[0].decoded;
  EXPECT_NE(rows[1].decoded.find("\"text\":\"Hallo\""), std::string::npos) << rows[1].decoded;
  EXPECT_EQ(rows[2].malformed, "zu kurz");
  StoreFilter received;
  received.receiver = std::string(EventRig::kReceiver);
  std::size_t byRig = 0;
  db->Frames(
      received, [&](const StoredFrameRow&) { return ++byRig, true; }, error);
  EXPECT_EQ(byRig, 3u);  // the receptions name the pipeline's receiver, the malformed frame's too
}

TEST_F(StoreConsumerTest, AReplayLosesNoFrameHoweverManyComeAtOnce) {
  rig_.events.SetHoldBack(true);  // a file source
  auto store = Open();
  ASSERT_TRUE(store);
  const auto now = std::chrono::system_clock::now();
  constexpr int kFrames = 3 * static_cast<int>(StoreConsumer::kCapacity) + 17;
  for (int i = 0; i < kFrames; ++i)
    rig_.Raw(RawFrame("DK5ZB", "CQ", {}, "Bake " + std::to_string(i)), now + std::chrono::milliseconds(i));
  rig_.events.Unsubscribe(*store);
  store.reset();
  EXPECT_EQ(Count(path_), kFrames);
  EXPECT_EQ(SqliteStore::IntegrityCheck(path_), "ok");
}

TEST_F(StoreConsumerTest, ADatabaseThatCannotBeOpenedIsToldAndThereIsNoStore) {
  ASSERT_TRUE(WriteFileBytes(path_, std::string(5000, 'x')));
  rig_.SubscribeRecorderAndHeardList();
  EXPECT_FALSE(Open());
  rig_.events.PublishNotices();
  ASSERT_FALSE(rig_.recorder.lines.empty());
  EXPECT_NE(rig_.recorder.lines.back().find("store.db"), std::string::npos) << rig_.recorder.lines.back();
  EXPECT_NE(rig_.recorder.lines.back().find("nicht gespeichert"), std::string::npos);
}

}  // namespace
}  // namespace qw::test
