#include "capture/SpyTableIndex.h"

#include <bit>

namespace qw {

SpyTableIndex::SpyTableIndex(int count) : count_(count < 0 ? 0 : count) {
  std::size_t size = 4;
  while (size < static_cast<std::size_t>(count_) * 2) size *= 2;
  keys_.assign(size, 0);
  entries_.assign(size, 0);
  mask_ = size - 1;
  links_.assign(static_cast<std::size_t>(count_) + 1, Link{});
  Clear();
}

void SpyTableIndex::Clear() {
  keys_.assign(keys_.size(), 0);
  free_.assign((static_cast<std::size_t>(count_) + 63) / 64, 0);
  for (int e = 1; e <= count_; ++e) free_[static_cast<std::size_t>(e - 1) / 64] |= 1ULL << ((e - 1) % 64);
  links_.assign(links_.size(), Link{});
  head_ = tail_ = 0;
}

std::size_t SpyTableIndex::Home(std::int32_t key) const {
  // Fibonacci hashing: keys of similar calls lie close together.
  return static_cast<std::size_t>((static_cast<std::uint32_t>(key) * 2654435769U) >> 7) & mask_;
}

int SpyTableIndex::FirstFree() const {
  for (std::size_t w = 0; w < free_.size(); ++w) {
    if (free_[w] != 0) return static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(free_[w]))) + 1;
  }
  return 0;
}

void SpyTableIndex::Add(int entry, std::int32_t key) {
  std::size_t i = Home(key);
  while (keys_[i] != 0) i = (i + 1) & mask_;
  keys_[i] = key;
  entries_[i] = entry;
  free_[static_cast<std::size_t>(entry - 1) / 64] &= ~(1ULL << ((entry - 1) % 64));
  Append(entry);
}

void SpyTableIndex::Remove(int entry, std::int32_t key) {
  std::size_t i = Home(key);
  while (keys_[i] != key || entries_[i] != entry) {
    if (keys_[i] == 0) return;
    i = (i + 1) & mask_;
  }
  // Backward shift: every later key of the run whose home does not lie between the gap
  // and itself moves into the gap.
  std::size_t gap = i;
  for (std::size_t j = (i + 1) & mask_; keys_[j] != 0; j = (j + 1) & mask_) {
    const std::size_t home = Home(keys_[j]);
    const bool stays = gap <= j ? (gap < home && home <= j) : (gap < home || home <= j);
    if (stays) continue;
    keys_[gap] = keys_[j];
    entries_[gap] = entries_[j];
    gap = j;
  }
  keys_[gap] = 0;
  free_[static_cast<std::size_t>(entry - 1) / 64] |= 1ULL << ((entry - 1) % 64);
  Unlink(entry);
}

void SpyTableIndex::Touch(int entry) {
  if (tail_ == entry) return;
  Unlink(entry);
  Append(entry);
}

void SpyTableIndex::Unlink(int entry) {
  Link& link = links_[static_cast<std::size_t>(entry)];
  if (link.before != 0)
    links_[static_cast<std::size_t>(link.before)].after = link.after;
  else if (head_ == entry)
    head_ = link.after;
  if (link.after != 0)
    links_[static_cast<std::size_t>(link.after)].before = link.before;
  else if (tail_ == entry)
    tail_ = link.before;
  link = Link{};
}

void SpyTableIndex::Append(int entry) {
  Link& link = links_[static_cast<std::size_t>(entry)];
  link.before = tail_;
  link.after = 0;
  if (tail_ != 0) links_[static_cast<std::size_t>(tail_)].after = entry;
  tail_ = entry;
  if (head_ == 0) head_ = entry;
}

}  // namespace qw
