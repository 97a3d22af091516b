#pragma once
// A UDP datagram (IP protocol 17) decoded into UdpDatagram, and its display: ports and
// length, then FSP traffic (port 21) as text, DNS (port 53) decoded, anything else dumped.

#include <cstddef>
#include <cstdint>

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

struct DnsMessage;

struct UdpDatagram {
  enum class Content : std::uint8_t { Fsp, Dns, Other };

  ByteView bytes;           // the datagram as received
  bool portsThere = false;  // both ports arrived
  bool complete = false;    // the 8 header bytes arrived
  std::uint16_t sourcePort = 0;
  std::uint16_t destinationPort = 0;
  std::uint16_t length = 0;  // as the header says, header included

  // The data: bounded by the UDP length when it is usable (it counts the 8 header bytes);
  // bytes behind it are padding.
  ByteView Data() const {
    return length >= kHeaderLength ? bytes.Sub(kHeaderLength, length - kHeaderLength) : bytes.Sub(kHeaderLength);
  }
  // What the data is, by either port.
  Content Carries() const;

  static constexpr std::size_t kHeaderLength = 8;
};

UdpDatagram DecodeUdp(ByteView datagram);

// Shows the datagram in the colour current on entry (Farbe_Header_IP); `dns` is its DNS
// message decoded before (null: decoded here when the datagram carries one).
void ShowUdp(DecodeContext& ctx, const UdpDatagram& datagram, const DnsMessage* dns);
void ShowUdp(DecodeContext& ctx, ByteView datagram);

}  // namespace qw
