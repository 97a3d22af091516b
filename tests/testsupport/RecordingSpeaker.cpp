#include "RecordingSpeaker.h"

namespace qw {

void RecordingSpeaker::SoundTone(std::uint16_t frequencyHz, std::uint16_t durationMs) {
  std::lock_guard lock(mutex_);
  events_.push_back(ToneEvent(frequencyHz, durationMs));
}

void RecordingSpeaker::Pause(std::uint16_t durationMs) {
  std::lock_guard lock(mutex_);
  events_.push_back(PauseEvent(durationMs));
}

void RecordingSpeaker::SetScrollLock(std::uint8_t mode) {
  std::lock_guard lock(mutex_);
  events_.push_back(ScrollLockEvent(mode));
  bool next = light_;
  if (mode == 0) next = false;
  if (mode == 1) next = true;
  if (mode == 2) next = !light_;
  if (next != light_) ++changes_;
  light_ = next;
}

std::vector<RecordingSpeaker::Event> RecordingSpeaker::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<RecordingSpeaker::Tone> RecordingSpeaker::Tones() const {
  std::lock_guard lock(mutex_);
  std::vector<Tone> tones;
  for (const Event& e : events_)
    if (e.kind == Event::Kind::Tone) tones.push_back({e.frequencyHz, e.durationMs});
  return tones;
}

bool RecordingSpeaker::ScrollLockOn() const {
  std::lock_guard lock(mutex_);
  return light_;
}

int RecordingSpeaker::ScrollLockChanges() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

void RecordingSpeaker::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
  light_ = false;
  changes_ = 0;
}

}  // namespace qw
