#include "ui/KeyRouter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "UiRig.h"
#include "testsupport/ScriptedKeySource.h"

namespace qw {
namespace {

constexpr auto kDeadline = std::chrono::seconds(20);

// Waits (with a generous deadline) until `done` is true.
template <typename Pred>
bool Eventually(Pred done) {
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(KeyRouter, KeyLoopGetsKeysWhileNoMessageWaits) {
  ScriptedKeySource keys("a\x1b");
  KeyRouter router(keys);
  EXPECT_EQ(router.NextKey(1000), 'a');
  EXPECT_EQ(router.NextKey(1000), 0x1B);
  EXPECT_EQ(router.NextKey(0), KeyRouter::kNoKey);
  keys.SetEndWhenEmpty(true);
  EXPECT_EQ(router.NextKey(1000), KeyRouter::kClosed);
}

TEST(KeyRouter, AMessageOnTheKeyThreadReadsTheKeyboardItself) {
  ScriptedKeySource keys("xy");
  KeyRouter router(keys);
  EXPECT_EQ(router.NextKey(1000), 'x');
  KeyRouter::MessageWait wait(router);
  EXPECT_EQ(wait.NextKey(1000), 'y');
  EXPECT_EQ(router.MessagesWaiting(), 0);
}

// The reader thread shows a pipe error while the main thread's key loop runs: the keys
// go to the message, none to the key commands, and the space bar ends it.
TEST(KeyRouter, AMessageOnTheReaderThreadGetsItsKeysThroughTheKeyLoop) {
  MemoryConsole console;
  Settings settings;
  MonitorLock lock;
  ScriptedKeySource keys;
  KeyRouter router(keys);
  RecordingSpeaker speaker;
  Screen screen(console.Out(), settings, lock, router, speaker, true);
  screen.StartConsole();
  router.ClaimKeyThread();  // as the main thread does before it starts the reader

  auto reader = std::async(std::launch::async, [&] { screen.ShowPauseMessage("Fehler: x (1)"); });
  // The message takes the keys from before it shows (and pauses the display).
  ASSERT_TRUE(Eventually([&] { return router.MessagesWaiting() == 1 && screen.Paused(); }));
  keys.Push("ab ");
  int forCommands = 0;
  const auto until = std::chrono::steady_clock::now() + kDeadline;
  while (reader.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < until) {
    if (router.NextKey(50) >= 0) ++forCommands;
  }
  ASSERT_EQ(reader.wait_for(std::chrono::milliseconds(0)), std::future_status::ready);
  EXPECT_EQ(forCommands, 0);
  EXPECT_FALSE(screen.Paused());
  EXPECT_EQ(router.MessagesWaiting(), 0);
  // After the message, keys go to the commands again.
  keys.Push("q");
  EXPECT_EQ(router.NextKey(1000), 'q');
}

TEST(KeyRouter, ShutdownEndsAMessageWaitingOnAnotherThread) {
  MemoryConsole console;
  Settings settings;
  MonitorLock lock;
  ScriptedKeySource keys;
  KeyRouter router(keys);
  RecordingSpeaker speaker;
  Screen screen(console.Out(), settings, lock, router, speaker, true);
  EXPECT_EQ(router.NextKey(0), KeyRouter::kNoKey);
  auto reader = std::async(std::launch::async, [&] { screen.ShowPauseMessage("Fehler"); });
  ASSERT_TRUE(Eventually([&] { return router.MessagesWaiting() == 1; }));
  router.Shutdown();
  ASSERT_EQ(reader.wait_for(kDeadline), std::future_status::ready);
  EXPECT_FALSE(screen.Paused());
  EXPECT_EQ(router.NextKey(0), KeyRouter::kClosed);
}

}  // namespace
}  // namespace qw
