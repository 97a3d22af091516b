#pragma once
// StoreBatch: the frames of one transaction and what they add to the summary tables
// (stations, links, channel load), gathered as the frames come so that the database
// writes one row update per station, link and minute of the batch. The frames' slots
// are kept from one batch to the next (their strings keep their room).
//
// Links are the connected-mode traffic between two stations on a port: I and S frames
// and the unnumbered frames of a link. An I frame counts as a retransmission when the
// same direction sent an I frame with the same N(S) and the same information bytes that
// the other side has not acknowledged since (its N(R) did not move past it).

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "store/StoreDatabase.h"

namespace qw {

class StoreBatch {
 public:
  // The slot for the next frame, to be filled and then taken with CommitNext (or left).
  StoreFrame& Next();
  void CommitNext();
  // Gives up the oldest `count` frames (the batch could not be written for too long).
  void DropOldest(std::size_t count);

  std::size_t Size() const { return count_; }
  bool Empty() const { return count_ == 0; }
  std::vector<StoreFrame>& Frames() { return frames_; }
  const std::map<StationKey, StationSum>& Stations() const { return stations_; }
  const std::map<LinkKey, LinkSum>& Links() const { return links_; }
  const std::map<LoadKey, LoadSum>& Load() const { return load_; }
  // Written: empty again.
  void Clear();

 private:
  // What the link table needs to know of one direction of a link.
  struct Direction {
    std::array<std::uint64_t, 128> sent{};  // per N(S) slot: a hash of the information, 0: none outstanding
  };
  struct LinkState {
    Direction ab, ba;
    std::uint64_t lastSeen = 0;
  };
  void AddSummaries(const StoreFrame& frame, std::size_t index);
  bool TrackRetransmission(const StoreFrame& frame, bool fromA);

  std::vector<StoreFrame> frames_;
  std::size_t count_ = 0;
  std::map<StationKey, StationSum> stations_;
  std::map<LinkKey, LinkSum> links_;
  std::map<LoadKey, LoadSum> load_;
  // Outstanding I frames per link, across batches; at most kMaxLinks, the longest
  // unheard dropped first.
  static constexpr std::size_t kMaxLinks = 4096;
  std::map<LinkKey, LinkState> linkStates_;
  std::uint64_t tick_ = 0;
};

}  // namespace qw
