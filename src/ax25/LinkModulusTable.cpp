#include "ax25/LinkModulusTable.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qw {

LinkModulusTable::Station LinkModulusTable::StationOf(const Ax25Address& address) {
  // The callsign's bytes (those past its length cleared), its length and the SSID, as
  // the eight bytes of one number.
  std::array<char, sizeof(Station)> bytes{};
  static_assert(kAx25CallLength + 2 == sizeof(Station));
  const std::size_t length = std::min<std::size_t>(address.callLength, kAx25CallLength);
  std::memcpy(bytes.data(), address.call.data(), kAx25CallLength);
  for (std::size_t i = length; i < kAx25CallLength; ++i) bytes[i] = 0;
  bytes[kAx25CallLength] = static_cast<char>(length);
  bytes[kAx25CallLength + 1] = static_cast<char>(address.ssid);
  Station station = 0;
  std::memcpy(&station, bytes.data(), sizeof station);
  return station;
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
  const auto oldest =
      std::min_element(links_.begin(), links_.end(), [](const Link& x, const Link& y) { return x.heard < y.heard; });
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
