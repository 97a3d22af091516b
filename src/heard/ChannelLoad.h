#pragma once
// ChannelLoad: frames, bytes and the estimated share of the channel's time per minute,
// for the last 24 hours (a ring of 1,440 minutes keyed by the minute of the frame's
// reception time).
//
// The time a frame takes on the air is an estimate from the settings Baud and TxDelay:
// its bytes with two flags and the two FCS bytes, a twentieth more for bit stuffing
// (an average allowance; the worst case is a fifth), at Baud bits per second, plus the
// TX delay before it. Frames sent back to back in one transmission share one TX delay
// on the air, so the estimate errs on the busy side.

#include <array>
#include <cstddef>
#include <cstdint>

#include "decode/FrameRecord.h"

namespace qw {

struct LoadMinute {
  std::int64_t minute = -1;  // minutes since 1970 (UTC); -1: nothing heard in it
  std::uint32_t frames = 0;
  std::uint32_t bytes = 0;
  std::uint32_t airtimeMs = 0;  // estimated; at most 60,000 counts as a full minute
};

class ChannelLoad {
 public:
  static constexpr std::size_t kMinutes = 24 * 60;

  void Configure(std::uint32_t baud, std::uint32_t txDelayMs);
  // The estimated time on the air of a frame of `length` bytes (addresses to the end).
  std::uint32_t AirtimeMs(std::size_t length) const;

  void Add(ReceptionTime when, std::size_t length);
  // A minute as saved before (ignored when older than what the ring holds for it).
  void Restore(const LoadMinute& minute);

  // The minute `minutesAgo` before `now` (0: the current one); empty when nothing was
  // heard in it.
  LoadMinute At(ReceptionTime now, std::size_t minutesAgo) const;
  // The share of the minute's time the frames took, 0..1.
  static double Share(const LoadMinute& minute);
  static std::int64_t MinuteOf(ReceptionTime when);
  // The newest reception time added (a capture's own time, not the clock's): what the
  // charts count back from. Zero before the first frame.
  ReceptionTime Newest() const { return newest_; }
  // Every minute that holds frames, for saving.
  const std::array<LoadMinute, kMinutes>& Minutes() const { return ring_; }

 private:
  std::uint32_t baud_ = 1200;
  std::uint32_t txDelayMs_ = 300;
  std::array<LoadMinute, kMinutes> ring_{};
  ReceptionTime newest_{};
  // The minute the last frame fell in, as a range of time, and its slot: most frames
  // fall into the same minute as the one before.
  ReceptionTime currentStart_{ReceptionTime::max()};
  ReceptionTime currentEnd_{ReceptionTime::min()};
  LoadMinute* current_ = nullptr;
};

}  // namespace qw
