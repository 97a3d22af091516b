#pragma once
// Builders for the packets that the demo scene carries inside its AX.25 frames: IPv4
// datagrams with ICMP, UDP and TCP (real lengths, header and pseudo-header checksums),
// a TCP connection that keeps both sides' sequence numbers, DNS messages with
// compressed names, ARP over AX.25, and the 7-byte address fields that ARP and NET/ROM
// carry. They live in their own namespace: their names are the protocols' and must not
// meet the decoders' or the tests' own.
//
// The builders take nothing from decode on purpose, not even its constants (protocol
// numbers, flag bits, record types): the demo scene is also the tests' fixture for the
// decoders, and a packet built from the decoder's own numbers could not catch a wrong
// one. They are an independent writing of the same specifications.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/ByteView.h"

namespace qw::demo {

using PacketBytes = std::vector<std::uint8_t>;
using Ipv4Address = std::array<std::uint8_t, 4>;

inline ByteView PacketView(const PacketBytes& bytes) { return ByteView(bytes.data(), bytes.size()); }

// The Internet checksum (RFC 1071) of `bytes`, continuing the unfolded sum `partial`.
std::uint16_t InternetChecksum(ByteView bytes, std::uint32_t partial = 0);

// An AX.25 address field as ARP and NET/ROM carry it: the callsign of "CALL" or
// "CALL-SSID" shifted left one bit and blank-padded to six characters, then the SSID
// byte with both reserved bits set and the extension bit when `last`. An empty call
// gives six blanks (an address not yet known).
PacketBytes Ax25AddressField(std::string_view call, bool last = false);

inline constexpr std::uint8_t kIpProtocolIcmp = 1;
inline constexpr std::uint8_t kIpProtocolTcp = 6;
inline constexpr std::uint8_t kIpProtocolUdp = 17;

struct Ipv4Fields {
  Ipv4Address source{};
  Ipv4Address destination{};
  std::uint8_t protocol = kIpProtocolUdp;
  std::uint16_t id = 0;
  std::uint8_t ttl = 64;
  std::uint8_t tos = 0;
};

// A datagram with a 20-byte header (total length and header checksum filled in).
PacketBytes Ipv4Datagram(const Ipv4Fields& fields, ByteView payload);

// An ICMP echo request or, with `reply`, echo reply.
PacketBytes IcmpEcho(bool reply, std::uint16_t id, std::uint16_t sequence, ByteView data);
// An ICMP destination unreachable with `code`, returning the IP header and the first
// eight payload bytes of `datagram`, as a router or host does.
PacketBytes IcmpUnreachable(std::uint8_t code, ByteView datagram);

// A UDP datagram (length and checksum over the pseudo header filled in).
PacketBytes UdpDatagram(const Ipv4Address& source, const Ipv4Address& destination, std::uint16_t sourcePort,
                        std::uint16_t destinationPort, ByteView data);

inline constexpr std::uint8_t kTcpFin = 0x01;
inline constexpr std::uint8_t kTcpSyn = 0x02;
inline constexpr std::uint8_t kTcpRst = 0x04;
inline constexpr std::uint8_t kTcpPsh = 0x08;
inline constexpr std::uint8_t kTcpAck = 0x10;

struct TcpFields {
  std::uint16_t sourcePort = 0;
  std::uint16_t destinationPort = 0;
  std::uint32_t seq = 0;
  std::uint32_t ack = 0;
  std::uint8_t flags = 0;
  std::uint16_t window = 0;
  PacketBytes options;  // padded to a multiple of four bytes with end-of-list bytes
};

// A TCP segment (header length and checksum over the pseudo header filled in).
PacketBytes TcpSegment(const Ipv4Address& source, const Ipv4Address& destination, const TcpFields& fields,
                       ByteView payload);

// The maximum segment size option.
PacketBytes TcpMssOption(std::uint16_t mss);

// One TCP connection between a client and a server. Each side sends from its next
// sequence number and acknowledges everything the other side has sent (nothing is
// lost), so the numbers are those of a real exchange; SYN and FIN count one each.
class TcpConnection {
 public:
  struct Endpoint {
    Ipv4Address address{};
    std::uint16_t port = 0;
    std::uint32_t nextSeq = 0;  // the initial sequence number, which the SYN uses
    std::uint16_t window = 0;
    std::uint16_t nextId = 0;  // IP identification of the next datagram this side sends
    std::uint8_t ttl = 64;
  };

  // `tos` is the type of service of every datagram (0x10 low delay for interactive use).
  // With `established` both SYNs lie before the first segment built here: the endpoints'
  // sequence numbers are then the next ones to send, and every segment acknowledges.
  TcpConnection(const Endpoint& client, const Endpoint& server, std::uint8_t tos = 0, bool established = false);

  // The whole IP datagram of one segment. ACK is added to every segment but a SYN
  // without anything to acknowledge.
  PacketBytes Send(bool fromClient, std::uint8_t flags, std::string_view data = {}, ByteView options = {});

 private:
  Endpoint client_;
  Endpoint server_;
  std::uint8_t tos_;
  bool clientSynSent_ = false;
  bool serverSynSent_ = false;
};

inline constexpr std::uint16_t kDnsTypeA = 1;
inline constexpr std::uint16_t kDnsTypeNs = 2;
inline constexpr std::uint16_t kDnsTypeCname = 5;
inline constexpr std::uint16_t kDnsClassIn = 1;

inline constexpr std::uint16_t kDnsResponse = 0x8000;
inline constexpr std::uint16_t kDnsAuthoritative = 0x0400;
inline constexpr std::uint16_t kDnsRecursionDesired = 0x0100;
inline constexpr std::uint16_t kDnsRecursionAvailable = 0x0080;

// Builds a DNS message front to back: questions first, then the records of the answer,
// authority and additional sections in that order. Every name (owners and the names in
// NS and CNAME data) is compressed against the names written before it.
class DnsMessageBuilder {
 public:
  enum class Section : std::uint8_t { Answer, Authority, Additional };

  DnsMessageBuilder(std::uint16_t id, std::uint16_t flags);

  void AddQuestion(std::string_view name, std::uint16_t type, std::uint16_t qclass = kDnsClassIn);
  void AddAddress(Section section, std::string_view name, std::uint32_t ttl, const Ipv4Address& address);
  // A record whose data is one name (NS, CNAME).
  void AddNameRecord(Section section, std::string_view name, std::uint16_t type, std::uint32_t ttl,
                     std::string_view target);

  const PacketBytes& Bytes() const { return bytes_; }

 private:
  void Count(std::size_t at);
  void BeginRecord(Section section, std::string_view name, std::uint16_t type, std::uint32_t ttl);
  void WriteName(std::string_view name);

  PacketBytes bytes_;
  // Every name suffix written so far (lower case, dot-separated) with its offset.
  std::vector<std::pair<std::string, std::uint16_t>> suffixes_;
};

inline constexpr std::uint16_t kArpRequest = 1;
inline constexpr std::uint16_t kArpReply = 2;

// An ARP packet over AX.25 (hardware type 3, protocol type 0xCC as KA9Q NOS sends it,
// address lengths 7 and 4). An empty `targetCall` is the unknown address of a request.
PacketBytes ArpAx25(std::uint16_t opcode, std::string_view senderCall, const Ipv4Address& senderIp,
                    std::string_view targetCall, const Ipv4Address& targetIp);

}  // namespace qw::demo
