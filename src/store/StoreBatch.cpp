#include "store/StoreBatch.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace qw {
namespace {

template <typename Key, typename Sum>
Sum& SumOf(std::map<Key, Sum>& sums, Key key, std::int64_t timeUs, bool& added) {
  auto [it, inserted] = sums.try_emplace(std::move(key));
  added = inserted;
  if (inserted) {
    it->second.first = timeUs;
    it->second.last = timeUs;
  }
  return it->second;
}

std::uint64_t InfoHash(const std::string& info) {
  const std::uint64_t hash = std::hash<std::string_view>{}(info);
  return hash == 0 ? 1 : hash;
}

}  // namespace

StoreFrame& StoreBatch::Next() {
  if (frames_.size() <= count_) frames_.resize(count_ + 1);
  return frames_[count_];
}

void StoreBatch::CommitNext() {
  StoreFrame& frame = frames_[count_];
  frame.retransmission =
      frame.linkFrame && frame.malformed.empty() && TrackRetransmission(frame, frame.src < frame.dst);
  AddSummaries(frame, count_);
  ++count_;
}

void StoreBatch::Clear() {
  count_ = 0;
  stations_.clear();
  links_.clear();
  load_.clear();
}

void StoreBatch::DropOldest(std::size_t count) {
  count = std::min(count, count_);
  // The summaries are gathered again from what is left.
  std::rotate(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(count),
              frames_.begin() + static_cast<std::ptrdiff_t>(count_));
  const std::size_t left = count_ - count;
  stations_.clear();
  links_.clear();
  load_.clear();
  count_ = 0;
  for (std::size_t i = 0; i < left; ++i) {
    AddSummaries(frames_[i], i);
    ++count_;
  }
}

bool StoreBatch::TrackRetransmission(const StoreFrame& frame, bool fromA) {
  const LinkKey key{frame.port, fromA ? frame.src : frame.dst, fromA ? frame.dst : frame.src};
  auto it = linkStates_.find(key);
  if (it == linkStates_.end()) {
    if (linkStates_.size() >= kMaxLinks) {
      auto oldest = std::min_element(linkStates_.begin(), linkStates_.end(), [](const auto& x, const auto& y) {
        return x.second.lastSeen < y.second.lastSeen;
      });
      linkStates_.erase(oldest);
    }
    it = linkStates_.emplace(key, LinkState{}).first;
  }
  LinkState& state = it->second;
  state.lastSeen = ++tick_;
  Direction& sending = fromA ? state.ab : state.ba;
  Direction& receiving = fromA ? state.ba : state.ab;
  const std::size_t modulus = frame.modulo == 128 ? 128 : 8;
  // The sender's N(R) acknowledges everything the other side sent before it: the slots
  // from N(R) back are free again, those from N(R) on stay outstanding.
  if (frame.nr >= 0) {
    // The outstanding frames end at most a window before N(R); clear the other half.
    for (std::size_t back = 1; back <= modulus / 2; ++back)
      receiving.sent[(static_cast<std::size_t>(frame.nr) + modulus - back) % modulus] = 0;
  }
  if (frame.kind != "I" || frame.ns < 0) return false;
  const std::size_t slot = static_cast<std::size_t>(frame.ns) % modulus;
  const std::uint64_t hash = InfoHash(frame.info);
  const bool again = sending.sent[slot] == hash;
  sending.sent[slot] = hash;
  return again;
}

void StoreBatch::AddSummaries(const StoreFrame& frame, std::size_t index) {
  bool added = false;
  LoadSum& load = load_[LoadKey{frame.timeUs / kMicrosPerMinute, frame.receiver, frame.port}];
  ++load.frames;
  load.bytes += frame.raw.empty() ? frame.length : static_cast<std::int64_t>(frame.raw.size());
  load.airtimeMs += frame.airtimeMs;
  if (!frame.malformed.empty() || frame.src.empty()) return;
  StationSum& station = SumOf(stations_, StationKey{frame.src, frame.port}, frame.timeUs, added);
  station.first = std::min(station.first, frame.timeUs);
  station.last = std::max(station.last, frame.timeUs);
  ++station.frames;
  station.bytes += frame.length;
  if (!frame.linkFrame) return;
  const bool fromA = frame.src < frame.dst;
  LinkSum& link = SumOf(links_, LinkKey{frame.port, fromA ? frame.src : frame.dst, fromA ? frame.dst : frame.src},
                        frame.timeUs, added);
  if (added || frame.timeUs < link.first) {
    link.first = frame.timeUs;
    link.firstFrame = static_cast<std::int64_t>(index);
  }
  if (added || frame.timeUs >= link.last) {
    link.last = frame.timeUs;
    link.lastFrame = static_cast<std::int64_t>(index);
  }
  ++link.frames;
  link.bytes += frame.length;
  if (frame.retransmission) ++link.retransmissions;
}

}  // namespace qw
