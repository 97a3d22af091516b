#pragma once
// Display of an ICMP message (IP protocol 1): the message type in words, the echo
// identifiers with a dump of the data, or the returned datagram shown as IP again.

#include <cstddef>
#include <cstdint>

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

// The decoder nesting depth (DecodeContext::nesting, shared with the dispatcher) from
// which a returned datagram is only dumped instead of shown as IP again. A real error
// message returns one datagram; a crafted frame could nest them as deep as its length.
inline constexpr int kMaxReturnedDatagramNesting = 8;

struct IcmpMessage {
  ByteView bytes;         // the message as received
  bool complete = false;  // the 8 header bytes are there
  std::uint8_t type = 0;
  std::uint8_t code = 0;
  std::uint16_t checksum = 0;
  std::uint16_t echoId = 0;  // echo request and reply
  std::uint16_t echoSequence = 0;

  // The echo data, or the returned datagram of an error message.
  ByteView Body() const { return bytes.Sub(kHeaderLength); }
  // An error message, which returns (the start of) the datagram it is about:
  // destination unreachable, source quench, redirect, time exceeded, parameter problem.
  bool ReturnsDatagram() const { return complete && (type == 3 || type == 4 || type == 5 || type == 11 || type == 12); }

  static constexpr std::size_t kHeaderLength = 8;
};

IcmpMessage DecodeIcmp(ByteView message);

// Shows the message in the colour current on entry (Farbe_Header_IP).
void ShowIcmp(DecodeContext& ctx, const IcmpMessage& message);
void ShowIcmp(DecodeContext& ctx, ByteView message);

}  // namespace qw
