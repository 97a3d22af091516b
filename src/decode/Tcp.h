#pragma once
// Display of a TCP segment (IP protocol 6): the header on one line (with ShowTCPIPHeader),
// the options as a dump, the service label of either port and the payload as text; on
// the convers ports a host-to-host chat message is written as "<channel:user> text".

#include <cstddef>
#include <cstdint>

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

struct TcpSegment {
  ByteView bytes;                // the segment as received
  std::size_t headerLength = 0;  // from the data offset; 20 when the segment ends before it
  bool portsThere = false;       // both ports arrived
  bool headerThere = false;      // the 20 fixed bytes arrived and the header length covers them
  std::uint16_t sourcePort = 0;
  std::uint16_t destinationPort = 0;
  std::uint32_t sequence = 0;
  std::uint32_t acknowledgement = 0;
  std::uint8_t flags = 0;
  std::uint16_t window = 0;
  std::uint16_t urgentPointer = 0;

  // The options that arrived.
  ByteView Options() const { return bytes.Sub(kFixedLength, headerLength - kFixedLength); }
  ByteView Payload() const { return bytes.Sub(headerLength); }

  static constexpr std::size_t kFixedLength = 20;
  static constexpr std::uint8_t kFin = 0x01;
  static constexpr std::uint8_t kSyn = 0x02;
  static constexpr std::uint8_t kRst = 0x04;
  static constexpr std::uint8_t kPsh = 0x08;
  static constexpr std::uint8_t kAck = 0x10;
  static constexpr std::uint8_t kUrg = 0x20;
};

// Reads only inside `segment`.
TcpSegment DecodeTcp(ByteView segment);

// Shows the segment in the colour current on entry (Farbe_Header_IP); the payload in
// Farbe_Other_textdata.
void ShowTcp(DecodeContext& ctx, const TcpSegment& segment);
void ShowTcp(DecodeContext& ctx, ByteView segment);

}  // namespace qw
