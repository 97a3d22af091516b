#include "platform/SoundSpeaker.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/Clock.h"

namespace qw {
namespace {

// The PC timer's clock, the base of a tone's period on the console.
constexpr unsigned long kTimerHz = 1193180;

}  // namespace

void FdBell::Ring() {
  if (fd_ < 0) return;
  ssize_t n = write(fd_, "\a", 1);
  (void)n;  // a bell that cannot ring is no fault
}

SoundSpeaker::SoundSpeaker(Bell* bell, int consoleFd, Timing timing)
    : bell_(bell), console_(consoleFd), timing_(timing) {}

SoundSpeaker::~SoundSpeaker() {
  // A value above 7 hands the LEDs back to the keyboard's own state.
  if (ledTouched_ && console_ >= 0) ioctl(console_, KDSETLED, 0xFFUL);
}

int SoundSpeaker::VirtualConsoleFd(int fd) {
  char leds = 0;
  return fd >= 0 && ioctl(fd, KDGETLED, &leds) == 0 ? fd : -1;
}

void SoundSpeaker::SoundTone(std::uint16_t frequencyHz, std::uint16_t durationMs) {
  bool sounded = false;
  if (console_ >= 0 && frequencyHz >= 20 && durationMs > 0) {
    // KDMKTONE: the period in timer ticks below, the length in ms above; it returns
    // at once and the console ends the tone itself.
    unsigned long arg = (static_cast<unsigned long>(durationMs) << 16) | (kTimerHz / frequencyHz);
    sounded = ioctl(console_, KDMKTONE, arg) == 0;
  }
  if (!sounded && bell_ != nullptr && frequencyHz > 0) bell_->Ring();
  Pause(durationMs);
}

void SoundSpeaker::Pause(std::uint16_t durationMs) {
  if (timing_ == Timing::Kept) SleepMs(durationMs);
}

void SoundSpeaker::SetScrollLock(std::uint8_t mode) {
  if (mode > 2) return;
  std::lock_guard lock(mutex_);
  light_ = mode == 0 ? false : mode == 1 ? true : !light_;
  if (console_ < 0) return;
  char leds = 0;
  if (ioctl(console_, KDGETLED, &leds) != 0) return;
  unsigned long next = static_cast<unsigned char>(leds) & ~static_cast<unsigned long>(LED_SCR);
  if (light_) next |= LED_SCR;
  if (ioctl(console_, KDSETLED, next) == 0) ledTouched_ = true;
}

bool SoundSpeaker::ScrollLockOn() const {
  std::lock_guard lock(mutex_);
  return light_;
}

}  // namespace qw
