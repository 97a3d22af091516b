#include "ax25/LinkModulusTable.h"

#include <algorithm>
#include <utility>

namespace qw {

LinkModulusTable::Pair LinkModulusTable::PairOf(const Ax25Address& a, const Ax25Address& b) {
  auto station = [](const Ax25Address& address) {
    Station s;
    s.callLength = std::min<std::uint8_t>(address.callLength, kAx25CallLength);
    std::copy_n(address.call.begin(), s.callLength, s.call.begin());
    s.ssid = address.ssid;
    return s;
  };
  Station first = station(a), second = station(b);
  if (second < first) std::swap(first, second);
  return Pair{first, second};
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
