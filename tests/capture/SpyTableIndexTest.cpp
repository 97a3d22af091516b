#include "capture/SpyTableIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace qw {
namespace {

// The index against the passes over the entries it replaces: random opens, uses and
// closes of a small table with keys that collide in the hash, checked after every step.
TEST(SpyTableIndex, AgreesWithAPassOverTheEntries) {
  constexpr int kCount = 90;
  SpyTableIndex index(kCount);
  std::vector<std::int32_t> keys(kCount + 1, 0);  // by entry; 0 free
  std::vector<std::int64_t> used(kCount + 1, 0);
  std::int64_t clock = 0;
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    // Keys from a small range, many of them one hash bucket apart.
    const std::int32_t key = 1 + static_cast<std::int32_t>(random() % 300) * 128;
    int found = 0;
    for (int e = 1; e <= kCount; ++e)
      if (keys[e] == key) found = e;
    ASSERT_EQ(index.Find(key), found) << "step " << step;
    int firstFree = 0;
    for (int e = kCount; e >= 1; --e)
      if (keys[e] == 0) firstFree = e;
    ASSERT_EQ(index.FirstFree(), firstFree);
    int oldest = 0;
    for (int e = 1; e <= kCount; ++e)
      if (keys[e] != 0 && (oldest == 0 || used[e] < used[oldest])) oldest = e;
    ASSERT_EQ(index.LeastRecentlyUsed(), oldest);

    if (found != 0 && random() % 4 == 0) {
      index.Remove(found, key);
      keys[found] = 0;
    } else if (found != 0) {
      index.Touch(found);
      used[found] = ++clock;
    } else {
      int entry = firstFree;
      if (entry == 0) {
        entry = oldest;
        index.Remove(entry, keys[entry]);
      }
      index.Add(entry, key);
      keys[entry] = key;
      used[entry] = ++clock;
    }
    if (step % 5000 == 4999) {
      index.Clear();
      std::fill(keys.begin(), keys.end(), 0);
    }
  }
}

TEST(SpyTableIndex, AnEmptyTableHasNothing) {
  SpyTableIndex index(3);
  EXPECT_EQ(index.Find(272809), 0);
  EXPECT_EQ(index.FirstFree(), 1);
  EXPECT_EQ(index.LeastRecentlyUsed(), 0);
  SpyTableIndex none(0);
  EXPECT_EQ(none.FirstFree(), 0);
  EXPECT_EQ(none.Find(5), 0);
}

}  // namespace
}  // namespace qw
