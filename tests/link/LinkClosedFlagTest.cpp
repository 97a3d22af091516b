#include "link/LinkClosedFlag.h"

#include <gtest/gtest.h>

#include <thread>

namespace qw {
namespace {

TEST(LinkClosedFlag, ReadsAndWritesLikeAnAtomicFlag) {
  LinkClosedFlag flag;
  EXPECT_FALSE(flag.load());
  flag = true;
  EXPECT_TRUE(flag.load());
  EXPECT_TRUE(flag);
  flag.store(false);
  EXPECT_FALSE(flag);
  EXPECT_FALSE(flag.WaitUntilSet(std::chrono::milliseconds(0)));
}

TEST(LinkClosedFlag, SettingItWakesAWaitingThread) {
  // A wait that only ended at its time would hold this test up for ten minutes.
  LinkClosedFlag flag;
  std::thread reader([&] { flag.store(true); });
  EXPECT_TRUE(flag.WaitUntilSet(std::chrono::minutes(10)));
  reader.join();
  EXPECT_TRUE(flag.WaitUntilSet(std::chrono::minutes(10)));  // set already: at once
}

}  // namespace
}  // namespace qw
