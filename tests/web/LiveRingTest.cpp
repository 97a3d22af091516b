#include "web/LiveRing.h"

#include <gtest/gtest.h>

namespace qw {
namespace {

std::vector<std::string> Texts(const LiveRing::Batch& batch) {
  std::vector<std::string> texts;
  for (const auto& entry : batch.entries) texts.push_back(*entry);
  return texts;
}

TEST(LiveRingTest, ReadsFromAnyPositionAndSaysWhatItNoLongerHolds) {
  LiveRing ring(3);
  int told = 0;
  ring.SetListener([&told] { ++told; });
  EXPECT_EQ(ring.Next(), 1u);
  for (const char* m : {"a", "b", "c", "d", "e"}) ring.Append(m);
  EXPECT_EQ(told, 5);
  EXPECT_EQ(ring.Next(), 6u);
  EXPECT_EQ(ring.Oldest(), 3u);
  const LiveRing::Batch fromStart = ring.Read(1, 10);
  EXPECT_EQ(fromStart.missed, 2u);
  EXPECT_EQ(fromStart.first, 3u);
  EXPECT_EQ(Texts(fromStart), (std::vector<std::string>{"c", "d", "e"}));
  const LiveRing::Batch some = ring.Read(4, 1);
  EXPECT_EQ(some.missed, 0u);
  EXPECT_EQ(Texts(some), (std::vector<std::string>{"d"}));
  // Past the end (a browser of an earlier run): from the end on.
  const LiveRing::Batch ahead = ring.Read(100, 10);
  EXPECT_EQ(ahead.first, 6u);
  EXPECT_TRUE(ahead.entries.empty());
}

}  // namespace
}  // namespace qw
