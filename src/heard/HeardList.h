#pragma once
// HeardList: the stations heard, from the frame records of every source. Each frame
// counts for its source (per call and port); when a digipeater had repeated it, the
// source was heard only through the digipeaters and the last one that repeated it was
// heard straight, as the digipeater of that frame. The list keeps at most `limit`
// stations: a new one beyond that drops the one heard longest ago. Lookup and update
// are O(1): a hash index over the calls and a list ordered by last heard.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "aprs/AprsResult.h"
#include "decode/FrameRecord.h"
#include "heard/HeardStation.h"

namespace qw {

enum class HeardOrder : std::uint8_t { LastHeard, MostFrames };

// What a frame changed for its source station, for the machine-readable output.
enum class HeardChange : std::uint8_t { None, New, Position, Updated };

class HeardList {
 public:
  explicit HeardList(std::size_t limit = 1000) : limit_(limit == 0 ? 1 : limit) {}

  // A frame as received; `aprs` is its decoded APRS packet, when it was one. Returns
  // what changed for the frame's source.
  HeardChange Hear(const FrameRecord& frame, const AprsResult* aprs = nullptr);
  // The station the last Hear counted its frame for (null when it counted none); valid
  // until the list changes again.
  HeardStation* LastCounted() const { return counted_; }
  // A station as saved before: taken as it is, unless the list already holds it.
  void Restore(const HeardStation& station);
  // No station any more.
  void Clear();

  // At most `limit` stations; the longest unheard go first when it shrinks.
  void SetLimit(std::size_t limit);
  std::size_t Limit() const { return limit_; }
  std::size_t Size() const { return stations_.size(); }
  // The station of that call and port, or null.
  const HeardStation* Find(std::string_view call, std::uint8_t port) const;
  HeardStation* Find(std::string_view call, std::uint8_t port) {
    return const_cast<HeardStation*>(static_cast<const HeardList&>(*this).Find(call, port));
  }
  // Every station in the order asked for (most frames: ties by last heard).
  std::vector<const HeardStation*> Sorted(HeardOrder order) const;
  // Counts every change of the list, so a window can tell when to draw.
  std::uint64_t Generation() const { return generation_; }

  // The length of a frame on the air, addresses to the end, without flags and FCS.
  static std::size_t FrameLength(const FrameRecord& frame);

 private:
  struct Key {
    std::string_view call;
    std::uint8_t port;
    bool operator==(const Key&) const = default;
  };
  using Order = std::list<HeardStation>;  // most recently heard first
  static Key KeyOf(const Order::iterator& station) { return Key{station->call.View(), station->port}; }
  // The index holds the list's positions only and finds them by the key each station
  // holds (a node of 32 bytes, not one with a copy of the key).
  struct KeyHash {
    using is_transparent = void;
    // FNV-1a over the few bytes of a call and the port: cheaper than the library's
    // hash for such short keys, and spread well enough for a table of stations.
    std::size_t operator()(const Key& key) const {
      std::uint64_t hash = 14695981039346656037ull;
      for (const char c : key.call) hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
      return static_cast<std::size_t>((hash ^ key.port) * 1099511628211ull);
    }
    std::size_t operator()(const Order::iterator& station) const { return (*this)(KeyOf(station)); }
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(const Order::iterator& a, const Order::iterator& b) const { return KeyOf(a) == KeyOf(b); }
    bool operator()(const Key& a, const Order::iterator& b) const { return a == KeyOf(b); }
    bool operator()(const Order::iterator& a, const Key& b) const { return KeyOf(a) == b; }
  };

  HeardStation& Touch(std::string_view call, std::uint8_t port, ReceptionTime when, bool& created);
  void DropOldest();

  std::size_t limit_;
  Order stations_;
  std::unordered_set<Order::iterator, KeyHash, KeyEqual> index_;
  std::uint64_t generation_ = 0;
  HeardStation* counted_ = nullptr;
};

}  // namespace qw
