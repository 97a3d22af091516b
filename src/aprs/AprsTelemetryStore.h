#pragma once
// AprsTelemetryStore: the telemetry definitions (PARM/UNIT/EQNS/BITS) per station, so
// that later T# reports of a station are shown with its names, units and scaling.
// Bounded: at most `capacity` stations (1,000 by default); a new station beyond that
// takes the place of the one heard longest ago. The composition root owns one and hands
// it to the decoder; the decoder only reads it. Memory is taken once, at construction
// (about 0.8 kB a station, 0.8 MB in all); a new station costs one node of the
// callsign index.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "aprs/AprsResult.h"

namespace qw {

class AprsTelemetryStore {
 public:
  static constexpr std::size_t kDefaultCapacity = 1000;

  explicit AprsTelemetryStore(std::size_t capacity = kDefaultCapacity);

  // The definition of `station` (callsign with SSID), or null when none is known.
  const AprsTelemetryDefinition* Find(std::string_view station) const;
  // Takes the part a definition message of `kind` ('P', 'U', 'E', 'B') set for `station`.
  void Apply(std::string_view station, const AprsTelemetryDefinition& from, char kind);
  // Notes that `station` was heard now (keeps its definition from being dropped).
  void Heard(std::string_view station);
  // Feeds a decoded result: a definition message is applied to its addressee, and the
  // frame's source counts as heard.
  void Take(const AprsResult& result, std::string_view source);

  std::size_t Size() const { return index_.size(); }
  std::size_t Capacity() const { return capacity_; }

 private:
  struct Entry {
    std::uint64_t key = 0;
    std::uint64_t lastHeard = 0;
    AprsTelemetryDefinition definition;
  };
  // A callsign of up to nine 7-bit characters packed into one number; 0 for none.
  static std::uint64_t KeyOf(std::string_view station);

  std::size_t capacity_;
  std::uint64_t clock_ = 0;
  std::vector<Entry> entries_;
  std::unordered_map<std::uint64_t, std::size_t> index_;
};

}  // namespace qw
