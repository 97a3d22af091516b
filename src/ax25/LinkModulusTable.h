#pragma once
// The connected-mode links that a raw-frame source has heard set up with the extended
// control field. A frame on the air does not say its modulus: an I or S frame of a link
// set up with SABME (AX.25 2.2) has a two-byte control field with N(R) and N(S) of
// 0..127, one of a link set up with SABM the one-byte field of modulo 8. The table keys
// a link by the two station addresses with their SSIDs, in either direction and by
// whatever digipeaters; a pair it does not know is modulo 8.
//
// SABME makes the pair's link modulo 128; SABM makes it modulo 8 again, DISC and DM
// end it. Only modulo-128 links take a place, so the table forgets a pair on SABM, DISC
// and DM. It holds kCapacity of them; a set-up when it is full takes the place of the
// link heard least recently. It never allocates.

#include <array>
#include <cstddef>
#include <cstdint>

#include "ax25/Ax25Frame.h"

namespace qw {

class LinkModulusTable {
 public:
  static constexpr std::size_t kCapacity = 64;

  // Notes the set-up or the end of a link that `frame` is, and says whether the link of
  // `frame` is modulo 128 (after it). `frame` may be decoded modulo 8: the addresses and
  // the frame type are the same in both. Every frame of a known link counts as hearing it.
  bool Observe(const Ax25Frame& frame);

  // Whether the link between `a` and `b`, in either order, is known as modulo 128. Does
  // not count as hearing it.
  bool Modulo128(const Ax25Address& a, const Ax25Address& b) const;

  std::size_t Size() const { return count_; }
  void Clear() { count_ = 0; }

 private:
  // A station address without the flag and reserved bits, as one number: the callsign's
  // bytes, its length and the SSID (equal for equal stations; their order is arbitrary
  // but fixed).
  using Station = std::uint64_t;
  // The pair in a fixed order, so that both directions meet.
  struct Pair {
    Station low, high;
    friend bool operator==(const Pair&, const Pair&) = default;
  };
  struct Link {
    Pair pair;
    std::uint64_t heard = 0;
  };

  static Station StationOf(const Ax25Address& address);
  static Pair PairOf(const Ax25Address& a, const Ax25Address& b);
  // The index of the pair's link, or count_ when there is none.
  std::size_t IndexOf(const Pair& pair) const;
  // The index of a place for a new link: a free one, or the one heard least recently.
  std::size_t Place();
  void Forget(std::size_t index);

  std::array<Link, kCapacity> links_{};
  std::size_t count_ = 0;  // links_[0, count_) are in use
  std::uint64_t clock_ = 0;
};

}  // namespace qw
