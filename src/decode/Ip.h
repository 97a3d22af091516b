#pragma once
// An IPv4 datagram (PID 0xCC): the fixed header decoded into IpDatagram, and its display:
// the header on one line, the label of the carried protocol, and the payload handed to
// the ICMP, TCP, UDP or RSPF display.

#include <array>
#include <cstddef>
#include <cstdint>

#include "decode/DecodeContext.h"
#include "support/ByteView.h"

namespace qw {

struct IpLayers;

using IpAddressBytes = std::array<std::uint8_t, 4>;

struct IpDatagram {
  enum class Form : std::uint8_t {
    NotIpv4,      // empty, or another version than 4: nothing is known
    ShortHeader,  // fewer than the 20 fixed bytes, or a header length below them
    Header,       // the fixed header is there (the options may not all be)
  };
  Form form = Form::NotIpv4;
  ByteView bytes;  // the datagram as received
  std::size_t headerLength = 0;
  std::uint8_t tos = 0;
  std::uint16_t totalLength = 0;
  std::uint16_t id = 0;
  bool dontFragment = false;
  bool moreFragments = false;
  std::uint16_t fragmentOffset = 0;  // in bytes
  std::uint8_t ttl = 0;
  std::uint8_t protocol = 0;
  IpAddressBytes source{};
  IpAddressBytes destination{};

  // The options that arrived.
  ByteView Options() const { return bytes.Sub(kFixedLength, headerLength - kFixedLength); }
  // The options run past the received bytes: there is no payload.
  bool HeaderCut() const { return headerLength > bytes.size(); }
  // The received bytes end before the total length.
  bool Split() const { return bytes.size() < totalLength; }
  // A fragment after the first: its bytes continue an inner header of an earlier frame.
  bool MiddleFragment() const { return moreFragments && fragmentOffset != 0; }
  // Its payload starts a protocol's header: the whole header arrived, of a first fragment.
  bool PayloadStartsItsProtocol() const { return form == Form::Header && !HeaderCut() && !MiddleFragment(); }
  // Everything behind the header, as received.
  ByteView AfterHeader() const { return bytes.Sub(headerLength); }
  // What both the received bytes and the total length cover (possibly nothing).
  ByteView Payload() const {
    return bytes.Sub(headerLength, totalLength > headerLength ? totalLength - headerLength : 0);
  }

  static constexpr std::size_t kFixedLength = 20;
  static constexpr std::uint8_t kProtocolIcmp = 1;
  static constexpr std::uint8_t kProtocolTcp = 6;
  static constexpr std::uint8_t kProtocolUdp = 17;
  static constexpr std::uint8_t kProtocolRspf = 73;
};

// Reads only inside `data`.
IpDatagram DecodeIp(ByteView data);

// Shows the datagram and what it carries.
void ShowIp(DecodeContext& ctx, const IpLayers& layers);
// Decodes and shows; lengths inside the header are clamped to what was received.
void ShowIp(DecodeContext& ctx, ByteView data);

}  // namespace qw
