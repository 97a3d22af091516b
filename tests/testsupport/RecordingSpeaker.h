#pragma once
// A speaker for tests: records every tone, pause and Scroll Lock change in order and
// returns at once. Safe to call from several threads.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/Speaker.h"

namespace qw {

class RecordingSpeaker : public Speaker {
 public:
  struct Event {
    enum class Kind { Tone, Pause, ScrollLock };
    Kind kind;
    std::uint16_t frequencyHz;  // tones only
    std::uint16_t durationMs;   // tones and pauses
    std::uint8_t mode;          // Scroll Lock only: the mode asked for
    bool operator==(const Event&) const = default;
  };
  struct Tone {
    std::uint16_t frequencyHz;
    std::uint16_t durationMs;
    bool operator==(const Tone&) const = default;
  };

  void SoundTone(std::uint16_t frequencyHz, std::uint16_t durationMs) override;
  void Pause(std::uint16_t durationMs) override;
  void SetScrollLock(std::uint8_t mode) override;

  // Everything, in call order.
  std::vector<Event> Events() const;
  // Only the tones, in order.
  std::vector<Tone> Tones() const;
  // The light as the modes asked so far leave it (0 off, 1 on, 2 inverts).
  bool ScrollLockOn() const;
  // How often the light changed state (each on/off/invert that changed it).
  int ScrollLockChanges() const;
  void Clear();

  static Event ToneEvent(std::uint16_t hz, std::uint16_t ms) { return {Event::Kind::Tone, hz, ms, 0}; }
  static Event PauseEvent(std::uint16_t ms) { return {Event::Kind::Pause, 0, ms, 0}; }
  static Event ScrollLockEvent(std::uint8_t mode) { return {Event::Kind::ScrollLock, 0, 0, mode}; }

 private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  bool light_ = false;
  int changes_ = 0;
};

}  // namespace qw
