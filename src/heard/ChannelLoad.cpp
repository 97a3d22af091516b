#include "heard/ChannelLoad.h"

#include <algorithm>
#include <chrono>

namespace qw {
namespace {

constexpr std::size_t kFlagAndFcsBytes = 4;  // opening and closing flag, two FCS bytes

void AddSaturating(std::uint32_t& to, std::uint64_t value) {
  to = static_cast<std::uint32_t>(std::min<std::uint64_t>(0xFFFFFFFFu, to + value));
}

}  // namespace

void ChannelLoad::Configure(std::uint32_t baud, std::uint32_t txDelayMs) {
  baud_ = baud == 0 ? 1200 : baud;
  txDelayMs_ = txDelayMs;
}

std::uint32_t ChannelLoad::AirtimeMs(std::size_t length) const {
  // Bits with a twentieth for stuffing: 8 * 21 / 20 = 42 / 5 bits per byte.
  const std::uint64_t bits = (static_cast<std::uint64_t>(length) + kFlagAndFcsBytes) * 42 / 5;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(0xFFFFFFFFu, bits * 1000 / baud_ + txDelayMs_));
}

std::int64_t ChannelLoad::MinuteOf(ReceptionTime when) {
  return std::chrono::floor<std::chrono::minutes>(when.time_since_epoch()).count();
}

void ChannelLoad::Add(ReceptionTime when, std::size_t length) {
  if (when > newest_) newest_ = when;
  LoadMinute* slot = current_;
  if (slot == nullptr || when < currentStart_ || when >= currentEnd_) {
    const std::int64_t minute = MinuteOf(when);
    slot = &ring_[static_cast<std::size_t>(((minute % kMinutes) + kMinutes) % kMinutes)];
    if (slot->minute > minute) return;  // older than what the slot holds now
    if (slot->minute != minute) *slot = LoadMinute{minute, 0, 0, 0};
    current_ = slot;
    currentStart_ = ReceptionTime(std::chrono::minutes(minute));
    currentEnd_ = currentStart_ + std::chrono::minutes(1);
  }
  AddSaturating(slot->frames, 1);
  AddSaturating(slot->bytes, length);
  AddSaturating(slot->airtimeMs, AirtimeMs(length));
}

void ChannelLoad::Restore(const LoadMinute& minute) {
  if (minute.minute < 0) return;
  LoadMinute& slot = ring_[static_cast<std::size_t>(minute.minute % kMinutes)];
  if (slot.minute >= minute.minute) return;
  slot = minute;
  current_ = nullptr;
  const ReceptionTime end = ReceptionTime(std::chrono::minutes(minute.minute));
  if (end > newest_) newest_ = end;
}

LoadMinute ChannelLoad::At(ReceptionTime now, std::size_t minutesAgo) const {
  if (minutesAgo >= kMinutes) return {};
  const std::int64_t minute = MinuteOf(now) - static_cast<std::int64_t>(minutesAgo);
  if (minute < 0) return {};
  const LoadMinute& slot = ring_[static_cast<std::size_t>(minute % kMinutes)];
  return slot.minute == minute ? slot : LoadMinute{minute, 0, 0, 0};
}

double ChannelLoad::Share(const LoadMinute& minute) { return std::min(1.0, minute.airtimeMs / 60000.0); }

}  // namespace qw
