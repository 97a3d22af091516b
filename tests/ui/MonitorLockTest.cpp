#include "ui/MonitorLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace qw {
namespace {

constexpr auto kDeadline = std::chrono::seconds(20);

TEST(MonitorLock, IsRecursiveAndCountsLevels) {
  MonitorLock lock;
  EXPECT_FALSE(lock.HeldByThisThread());
  lock.Lock();
  lock.Lock();
  EXPECT_EQ(lock.LevelsHeldByThisThread(), 2);
  lock.Unlock();
  EXPECT_TRUE(lock.HeldByThisThread());
  lock.Unlock();
  EXPECT_FALSE(lock.HeldByThisThread());
  lock.Unlock();  // not held: ignored
  EXPECT_EQ(lock.LevelsHeldByThisThread(), 0);
}

TEST(MonitorLock, KeepsTwoThreadsApart) {
  MonitorLock lock;
  long counter = 0;  // unguarded but for the lock: a sanitizer build sees any overlap
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      MonitorLock::Guard outer(lock);
      MonitorLock::Guard inner(lock);
      ++counter;
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 40000);
}

TEST(MonitorLock, UnlockedScopeGivesUpEveryLevelAndTakesThemBack) {
  MonitorLock lock;
  MonitorLock::Guard outer(lock);
  MonitorLock::Guard inner(lock);
  std::promise<void> otherHadIt;
  {
    MonitorLock::UnlockedScope waiting(lock);
    EXPECT_EQ(lock.LevelsHeldByThisThread(), 0);
    // Another thread gets the lock now; without the scope this would never finish.
    std::thread other([&] {
      MonitorLock::Guard hold(lock);
      otherHadIt.set_value();
    });
    EXPECT_EQ(otherHadIt.get_future().wait_for(kDeadline), std::future_status::ready);
    other.join();
  }
  EXPECT_EQ(lock.LevelsHeldByThisThread(), 2);
}

TEST(MonitorLock, UnlockedScopeWithoutTheLockChangesNothing) {
  MonitorLock lock;
  {
    MonitorLock::UnlockedScope waiting(lock);
    EXPECT_FALSE(lock.HeldByThisThread());
  }
  EXPECT_FALSE(lock.HeldByThisThread());
}

TEST(MonitorLock, WaitersAreServedInTheOrderTheyAsked) {
  MonitorLock lock;
  std::vector<int> order;
  std::vector<std::thread> threads;
  lock.Lock();
  // Each thread starts once the one before it is queued behind the lock.
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&, i] {
      MonitorLock::Guard hold(lock);
      order.push_back(i);
    });
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    while (lock.QueueLength() < i + 1 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    ASSERT_EQ(lock.QueueLength(), i + 1);
  }
  lock.Unlock();
  for (auto& t : threads) t.join();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

// The reader gives way only when this says so: it must see a thread blocked in Lock,
// and nobody once that thread has had its turn.
TEST(MonitorLock, SomeoneWaitsWhileAnotherThreadIsQueued) {
  MonitorLock lock;
  lock.Lock();
  lock.Lock();  // a further level of the owner is no waiter
  EXPECT_FALSE(lock.SomeoneWaits());
  std::atomic<bool> had{false};
  std::thread waiter([&] {
    MonitorLock::Guard hold(lock);
    had = true;
  });
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (!lock.SomeoneWaits() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  EXPECT_TRUE(lock.SomeoneWaits());
  {
    MonitorLock::UnlockedScope away(lock);  // as the pipeline gives way
  }
  // Taking the lock back waited for the waiter's turn.
  EXPECT_TRUE(had.load());
  EXPECT_FALSE(lock.SomeoneWaits());
  EXPECT_EQ(lock.LevelsHeldByThisThread(), 2);
  lock.Unlock();
  lock.Unlock();
  waiter.join();
}

}  // namespace
}  // namespace qw
