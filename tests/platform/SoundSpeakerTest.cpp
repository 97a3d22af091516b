#include "platform/SoundSpeaker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

namespace qw {
namespace {

class CountingBell : public Bell {
 public:
  void Ring() override { ++rings; }
  std::atomic<int> rings{0};
};

TEST(SoundSpeaker, AToneRingsTheBellOnce) {
  CountingBell bell;
  SoundSpeaker speaker(&bell, -1);
  speaker.SoundTone(840, 1);
  EXPECT_EQ(bell.rings, 1);
  speaker.SoundTone(0, 1);  // silence
  speaker.Pause(1);
  EXPECT_EQ(bell.rings, 1);
}

TEST(SoundSpeaker, WithoutTimingAToneStillRingsButReturnsAtOnce) {
  // A speaker that kept time would hold this test up for a minute.
  CountingBell bell;
  SoundSpeaker speaker(&bell, -1, SoundSpeaker::Timing::None);
  speaker.SoundTone(1140, 30000);
  speaker.Pause(30000);
  EXPECT_EQ(bell.rings, 1);
}

TEST(SoundSpeaker, ScrollLockModes) {
  SoundSpeaker speaker(nullptr, -1);
  speaker.SoundTone(440, 1);  // no bell: nothing to ring, no fault
  EXPECT_FALSE(speaker.ScrollLockOn());
  const std::pair<std::uint8_t, bool> steps[] = {{1, true}, {1, true}, {2, false}, {2, true}, {7, true}, {0, false}};
  for (const auto& [mode, on] : steps) {
    speaker.SetScrollLock(mode);
    EXPECT_EQ(speaker.ScrollLockOn(), on) << "mode " << int(mode);
  }
}

TEST(SoundSpeaker, OnlyAVirtualConsoleHasLights) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(SoundSpeaker::VirtualConsoleFd(fds[0]), -1);
  EXPECT_EQ(SoundSpeaker::VirtualConsoleFd(-1), -1);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace qw
