#pragma once
// IpLayers: an IPv4 datagram decoded together with what it carries (ICMP, TCP, UDP and
// the DNS message inside it, RSPF). The display and the JSON output read it; nothing
// below the IP header is decoded twice.

#include <optional>

#include "decode/Dns.h"
#include "decode/Icmp.h"
#include "decode/Ip.h"
#include "decode/Rspf.h"
#include "decode/Tcp.h"
#include "decode/Udp.h"
#include "support/ByteView.h"

namespace qw {

// The datagram an ICMP error message returns: its IP header and the first bytes of what
// it carried (the ports of UDP and TCP, an ICMP header). Decoded no further.
struct ReturnedDatagram {
  IpDatagram ip;
  std::optional<TcpSegment> tcp;
  std::optional<UdpDatagram> udp;
  std::optional<IcmpMessage> icmp;
};

struct IpLayers {
  IpDatagram ip;
  std::optional<IcmpMessage> icmp;
  std::optional<ReturnedDatagram> returned;  // inside `icmp`, of an error message
  std::optional<TcpSegment> tcp;
  std::optional<UdpDatagram> udp;
  std::optional<DnsMessage> dns;  // inside `udp`, on port 53
  std::optional<RspfPacket> rspf;
};

// Decodes the datagram and, for the first fragment of a known protocol, its payload.
IpLayers DecodeIpLayers(ByteView data);
ReturnedDatagram DecodeReturnedDatagram(ByteView data);

}  // namespace qw
