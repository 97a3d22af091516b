#include "ax25/LinkModulusTable.h"

#include <algorithm>

namespace qw {

LinkModulusTable::Station LinkModulusTable::StationOf(const Ax25Address& address) {
  const std::size_t length = std::min<std::size_t>(address.callLength, kAx25CallLength);
  std::uint64_t call = 0;
  for (std::size_t i = 0; i < kAx25CallLength; ++i)
    call |= std::uint64_t{static_cast<std::uint8_t>(address.call[i])} << (8 * i);
  // Only the callsign's own bytes count.
  call &= (std::uint64_t{1} << (8 * length)) - 1;
  return call | std::uint64_t{length} << 48 | std::uint64_t{address.ssid} << 56;
}

LinkModulusTable::Pair LinkModulusTable::PairOf(const Ax25Address& a, const Ax25Address& b) {
  const Station first = StationOf(a), second = StationOf(b);
  return second < first ? Pair{second, first} : Pair{first, second};
}

std::size_t LinkModulusTable::IndexOf(const Pair& pair) const {
  std::size_t i = 0;
  while (i < count_ && !(links_[i].pair == pair)) ++i;
  return i;
}

std::size_t LinkModulusTable::Place() {
  if (count_ < kCapacity) return count_++;
  const auto oldest = std::min_element(links_.begin(), links_.end(),
                                       [](const Link& x, const Link& y) { return x.heard < y.heard; });
  return static_cast<std::size_t>(oldest - links_.begin());
}

void LinkModulusTable::Forget(std::size_t index) { links_[index] = links_[--count_]; }

bool LinkModulusTable::Observe(const Ax25Frame& frame) {
  const Pair pair = PairOf(frame.source, frame.destination);
  std::size_t index = IndexOf(pair);
  const bool known = index < count_;
  switch (frame.type) {
    case Ax25FrameType::SABME:
      if (!known) {
        index = Place();
        links_[index].pair = pair;
      }
      break;
    case Ax25FrameType::SABM:
    case Ax25FrameType::DISC:
    case Ax25FrameType::DM:
      if (known) Forget(index);
      return false;
    default:
      if (!known) return false;
      break;
  }
  links_[index].heard = ++clock_;
  return true;
}

bool LinkModulusTable::Modulo128(const Ax25Address& a, const Ax25Address& b) const {
  return IndexOf(PairOf(a, b)) < count_;
}

}  // namespace qw
