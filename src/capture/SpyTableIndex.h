#pragma once
// SpyTableIndex: what the spy table looks up for every frame, without going through its
// entries: the entry of a connection key, the first free entry (the lowest number), and
// the least recently used entry in use (the one a full table closes). Entries are
// numbered 1..count; the index holds only numbers, the table holds the entries.
//
// Keys: open addressing with linear probing over a power-of-two table at most half
// full; a removal moves the entries of its probe run back, so no tombstones build up.
// Several entries may have the same key (different station pairs can); Find asks which
// of them is the one looked for.
// Use: a list of the entries in use, most recently used last; Touch moves one to the end.

#include <cstdint>
#include <vector>

namespace qw {

class SpyTableIndex {
 public:
  explicit SpyTableIndex(int count);

  // The entry of `key` (not 0) for which `wanted(entry)` holds, or 0.
  template <typename Wanted>
  int Find(std::int32_t key, Wanted wanted) const {
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      if (keys_[i] == key && wanted(entries_[i])) return entries_[i];
      if (keys_[i] == 0) return 0;
    }
  }
  // The entry of `key`, the first of several.
  int Find(std::int32_t key) const {
    return Find(key, [](int) { return true; });
  }
  // The lowest free entry, or 0 when every entry is in use.
  int FirstFree() const;
  // The entry in use that was touched longest ago, or 0 when none is in use.
  int LeastRecentlyUsed() const { return head_; }

  // Entry `entry` is in use for `key` from now on, and the most recently used.
  void Add(int entry, std::int32_t key);
  // Entry `entry` (in use for `key`, perhaps beside others of that key) is free again.
  void Remove(int entry, std::int32_t key);
  // Entry `entry` (in use) is the most recently used.
  void Touch(int entry);
  // Every entry free.
  void Clear();

 private:
  struct Link {
    int before = 0;
    int after = 0;
  };
  std::size_t Home(std::int32_t key) const;
  void Unlink(int entry);
  void Append(int entry);

  int count_;
  std::vector<std::int32_t> keys_;  // 0 = empty
  std::vector<int> entries_;        // the entry of keys_[i]
  std::size_t mask_ = 0;
  std::vector<std::uint64_t> free_;  // bit (e - 1) set: entry e free
  std::vector<Link> links_;          // by entry number; [0] unused
  int head_ = 0;                     // least recently used
  int tail_ = 0;                     // most recently used
};

}  // namespace qw
