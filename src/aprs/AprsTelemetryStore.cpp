#include "aprs/AprsTelemetryStore.h"

#include "aprs/AprsTelemetry.h"

namespace qw {

AprsTelemetryStore::AprsTelemetryStore(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {
  entries_.reserve(capacity_);
  index_.reserve(capacity_);
}

std::uint64_t AprsTelemetryStore::KeyOf(std::string_view station) {
  constexpr std::size_t kMaxLength = 9;
  if (station.empty() || station.size() > kMaxLength) return 0;
  std::uint64_t key = 0;
  for (char c : station) key = key << 7 | (static_cast<std::uint8_t>(c) & 0x7F);
  // The length keeps "A" apart from "\0A".
  return key << 4 | station.size();
}

const AprsTelemetryDefinition* AprsTelemetryStore::Find(std::string_view station) const {
  const auto found = index_.find(KeyOf(station));
  return found == index_.end() ? nullptr : &entries_[found->second].definition;
}

void AprsTelemetryStore::Heard(std::string_view station) {
  const auto found = index_.find(KeyOf(station));
  if (found != index_.end()) entries_[found->second].lastHeard = ++clock_;
}

void AprsTelemetryStore::Apply(std::string_view station, const AprsTelemetryDefinition& from, char kind) {
  const std::uint64_t key = KeyOf(station);
  if (key == 0) return;
  std::size_t slot;
  const auto found = index_.find(key);
  if (found != index_.end()) {
    slot = found->second;
  } else if (entries_.size() < capacity_) {
    slot = entries_.size();
    entries_.emplace_back();
    index_.emplace(key, slot);
  } else {
    // Full: the station heard longest ago gives up its place.
    slot = 0;
    for (std::size_t i = 1; i < entries_.size(); ++i)
      if (entries_[i].lastHeard < entries_[slot].lastHeard) slot = i;
    index_.erase(entries_[slot].key);
    entries_[slot] = Entry();
    index_.emplace(key, slot);
  }
  Entry& entry = entries_[slot];
  entry.key = key;
  entry.lastHeard = ++clock_;
  MergeAprsTelemetryDefinition(from, kind, entry.definition);
}

void AprsTelemetryStore::Take(const AprsResult& result, std::string_view source) {
  if (result.type == AprsDataType::TelemetryDefinition && !result.HasError())
    Apply(result.addressee.View(), result.definition, result.definitionKind);
  Heard(source);
}

}  // namespace qw
