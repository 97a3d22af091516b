#include "aprs/AprsDevices.h"

#include <algorithm>
#include <array>

#include "platform/Cp850.h"

namespace qw {
namespace {

#include "aprs/AprsDeviceTable.inc"

ShortText Describe(const AprsDeviceEntry& entry) {
  ShortText text(entry.vendor);
  if (!entry.vendor.empty() && !entry.model.empty()) text += ' ';
  text += entry.model;
  return text;
}

// The number of fixed characters a tocall pattern matches `call` with; -1 when it does not.
int MatchTocall(std::string_view pattern, std::string_view call) {
  int fixed = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char p = pattern[i];
    if (p == '*') return fixed;
    if (i >= call.size()) return -1;
    const char c = call[i];
    if (p == '?') continue;
    if (p == 'n') {
      if (c < '0' || c > '9') return -1;
      continue;
    }
    if (p != c) return -1;
    ++fixed;
  }
  return pattern.size() == call.size() ? fixed : -1;
}

// The tocall patterns, split at compile time: those whose first three characters are
// fixed, sorted by them (a lookup only tries the few that share the call's three), and
// the few with a wildcard among them, which every lookup tries.
constexpr std::size_t kPrefixLength = 3;

constexpr bool FixedPrefix(std::string_view key) {
  if (key.size() < kPrefixLength) return false;
  for (std::size_t i = 0; i < kPrefixLength; ++i)
    if (key[i] == '?' || key[i] == 'n' || key[i] == '*') return false;
  return true;
}

constexpr std::size_t CountTocalls(bool fixedPrefix) {
  std::size_t count = 0;
  for (const AprsDeviceEntry& entry : kAprsDeviceTable)
    if (entry.kind == AprsDeviceKind::Tocall && FixedPrefix(entry.key) == fixedPrefix) ++count;
  return count;
}

template <bool kFixed>
constexpr auto TocallList() {
  std::array<const AprsDeviceEntry*, CountTocalls(kFixed)> list{};
  std::size_t n = 0;
  for (const AprsDeviceEntry& entry : kAprsDeviceTable)
    if (entry.kind == AprsDeviceKind::Tocall && FixedPrefix(entry.key) == kFixed) list[n++] = &entry;
  if constexpr (kFixed)
    std::sort(list.begin(), list.end(), [](const AprsDeviceEntry* a, const AprsDeviceEntry* b) {
      return a->key < b->key;  // by the whole key, which orders the prefixes too
    });
  return list;
}

constexpr auto kFixedTocalls = TocallList<true>();
constexpr auto kWildTocalls = TocallList<false>();

}  // namespace

ShortText TocallDevice(std::string_view destination) {
  const std::string_view call = destination.substr(0, destination.find('-'));
  const AprsDeviceEntry* best = nullptr;
  int bestFixed = -1;
  const auto consider = [&](const AprsDeviceEntry* entry) {
    const int fixed = MatchTocall(entry->key, call);
    if (fixed > bestFixed) {
      bestFixed = fixed;
      best = entry;
    }
  };
  const std::string_view prefix = call.substr(0, kPrefixLength);
  auto it = std::lower_bound(
      kFixedTocalls.begin(), kFixedTocalls.end(), prefix,
      [](const AprsDeviceEntry* entry, std::string_view p) { return entry->key.substr(0, kPrefixLength) < p; });
  for (; it != kFixedTocalls.end() && (*it)->key.substr(0, kPrefixLength) == prefix; ++it) consider(*it);
  for (const AprsDeviceEntry* entry : kWildTocalls) consider(entry);
  return best ? Describe(*best) : ShortText();
}

AprsMicEMarks MicEMarks(ByteView comment) {
  AprsMicEMarks marks;
  if (comment.empty()) return marks;
  const std::string_view text = comment.Chars();
  // The newer marks: a leading ` (takes messages) or ' (a tracker), and two characters
  // at the end of the comment that name the device.
  if (text[0] == '`' || text[0] == '\'') {
    marks.lead = 1;
    if (text.size() < 3) return marks;
    const std::string_view suffix = text.substr(text.size() - 2);
    for (const AprsDeviceEntry& entry : kAprsDeviceTable)
      if (entry.kind == AprsDeviceKind::MicESuffix && entry.key == suffix) {
        marks.device = Describe(entry);
        marks.trail = 2;
        break;
      }
    return marks;
  }
  // The Kenwood marks: one character before, possibly one at the end; the table lists
  // the entries with an end mark first.
  for (const AprsDeviceEntry& entry : kAprsDeviceTable) {
    if (entry.kind != AprsDeviceKind::MicELegacy || text.substr(0, entry.key.size()) != entry.key) continue;
    const bool endMark = !entry.second.empty() && text.size() > entry.key.size() && text.ends_with(entry.second);
    if (!entry.second.empty() && !endMark) continue;
    marks.device = Describe(entry);
    marks.lead = entry.key.size();
    marks.trail = entry.second.size();
    return marks;
  }
  return marks;
}

}  // namespace qw
