// TCP/IP traffic of the demo scene, between stations of the 44.130 network: ARP request
// and reply, a ping and its answer, a DNS query and its answer, a probe answered by an
// ICMP port unreachable, a telnet session over a connected AX.25 link (IP in I frames),
// and two messages between convers hosts.

#include <cstdint>
#include <string_view>

#include "decode/Pids.h"
#include "demo/DemoPackets.h"
#include "demo/DemoScene.h"

namespace qw {
namespace {

using namespace demo;

constexpr Ipv4Address kGateway{44, 130, 1, 1};  // DB0QWK: mailbox, gateway, name server
constexpr Ipv4Address kDl1qw{44, 130, 1, 10};
constexpr Ipv4Address kDk5zb{44, 130, 1, 23};
constexpr Ipv4Address kHamburg{44, 130, 2, 1};  // DB0HAM: the convers host across the link

constexpr std::uint8_t kLowDelay = 0x10;  // type of service of interactive sessions
constexpr std::uint16_t kMss = 216;       // 256-byte frames less the IP and TCP headers

void AddArp(DemoScript& script) {
  script.Ui("DL1QW", "QST", "", kPidArp, PacketView(ArpAx25(kArpRequest, "DL1QW", kDl1qw, "", kGateway)));
  script.Ui("DB0QWK", "DL1QW", "", kPidArp, PacketView(ArpAx25(kArpReply, "DB0QWK", kGateway, "DL1QW", kDl1qw)));
}

// 56 data bytes, as a ping sends them: the time it was sent, then the bytes 8 to 55.
void AddPing(DemoScript& script) {
  PacketBytes pattern{0x63, 0x8A, 0x21, 0x5C, 0x00, 0x04, 0x93, 0xE0};
  for (std::uint8_t b = 8; b < 56; ++b) pattern.push_back(b);
  const ByteView data = PacketView(pattern);
  const PacketBytes request = IcmpEcho(false, 0x0001, 0x0001, data);
  const PacketBytes reply = IcmpEcho(true, 0x0001, 0x0001, data);
  script.Ui("DL1QW", "DB0QWK", "", kPidIp,
            PacketView(Ipv4Datagram({kDl1qw, kGateway, kIpProtocolIcmp, 0x0101}, PacketView(request))));
  script.Ui("DB0QWK", "DL1QW", "", kPidIp,
            PacketView(Ipv4Datagram({kGateway, kDl1qw, kIpProtocolIcmp, 0x2A01}, PacketView(reply))));
}

void AddNameLookup(DemoScript& script) {
  constexpr std::uint16_t kId = 0x0815;
  DnsMessageBuilder query(kId, kDnsRecursionDesired);
  query.AddQuestion("www.db0qwk.ampr.org", kDnsTypeA);

  using Section = DnsMessageBuilder::Section;
  DnsMessageBuilder answer(kId, kDnsResponse | kDnsAuthoritative | kDnsRecursionDesired | kDnsRecursionAvailable);
  answer.AddQuestion("www.db0qwk.ampr.org", kDnsTypeA);
  answer.AddNameRecord(Section::Answer, "www.db0qwk.ampr.org", kDnsTypeCname, 86400, "db0qwk.ampr.org");
  answer.AddAddress(Section::Answer, "db0qwk.ampr.org", 86400, kGateway);
  answer.AddNameRecord(Section::Authority, "db0qwk.ampr.org", kDnsTypeNs, 86400, "ns.db0qwk.ampr.org");
  answer.AddAddress(Section::Additional, "ns.db0qwk.ampr.org", 86400, kGateway);

  script.Ui("DL1QW", "DB0QWK", "", kPidIp,
            PacketView(Ipv4Datagram({kDl1qw, kGateway, kIpProtocolUdp, 0x0102},
                                    PacketView(UdpDatagram(kDl1qw, kGateway, 1024, 53, PacketView(query.Bytes()))))));
  script.Ui("DB0QWK", "DL1QW", "", kPidIp,
            PacketView(Ipv4Datagram({kGateway, kDl1qw, kIpProtocolUdp, 0x2A02},
                                    PacketView(UdpDatagram(kGateway, kDl1qw, 53, 1024, PacketView(answer.Bytes()))))));
}

// The first probe of a traceroute to a neighbour: the neighbour has no service on the
// port and returns the probe's header in a port unreachable.
void AddPortUnreachable(DemoScript& script) {
  const PacketBytes probe =
      Ipv4Datagram({.source = kDl1qw, .destination = kDk5zb, .protocol = kIpProtocolUdp, .id = 0x0103, .ttl = 1},
                   PacketView(UdpDatagram(kDl1qw, kDk5zb, 1025, 33434,
                                          ByteView(std::string_view("\x01\x00\x00\x00"
                                                                    "Quelwick",
                                                                    12)))));
  script.Ui("DL1QW", "DK5ZB", "", kPidIp, PacketView(probe));
  constexpr std::uint8_t kPortUnreachable = 3;
  script.Ui("DK5ZB", "DL1QW", "", kPidIp,
            PacketView(Ipv4Datagram({kDk5zb, kDl1qw, kIpProtocolIcmp, 0x5E01},
                                    PacketView(IcmpUnreachable(kPortUnreachable, PacketView(probe))))));
}

// Telnet from DL1QW to the gateway, IP carried in the I frames of a connected link.
void AddTelnetSession(DemoScript& script) {
  DemoLink link(script, "DL1QW", "DB0QWK");
  TcpConnection tcp({kDl1qw, 1026, 0x0003E800, 2048, 0x0104}, {kGateway, 23, 0x7A3C0000, 1024, 0x2A03}, kLowDelay);
  const PacketBytes mss = TcpMssOption(kMss);
  // One segment in an I frame; both SYNs carry the segment size.
  auto send = [&](bool fromClient, std::uint8_t flags, std::string_view data = {}, bool poll = false) {
    const ByteView options = (flags & kTcpSyn) ? PacketView(mss) : ByteView();
    link.Info(fromClient, PacketView(tcp.Send(fromClient, flags, data, options)), poll, kPidIp);
  };
  auto client = [&](std::uint8_t flags, std::string_view data = {}, bool poll = false) {
    send(true, flags, data, poll);
  };
  auto server = [&](std::uint8_t flags, std::string_view data = {}, bool poll = false) {
    send(false, flags, data, poll);
  };

  link.Connect();
  client(kTcpSyn);
  server(kTcpSyn);
  client(0);
  server(kTcpPsh, "\r\nDB0QWK TCP/IP-Gateway (Quelwick-Demo)\r\n\r\nlogin: ", true);
  link.Rr(true);
  client(kTcpPsh, "dl1qw\r\n");
  server(kTcpPsh, "Hallo dl1qw, letzte Anmeldung am 20.12.26 um 19:42.\r\ndb0qwk> ", true);
  link.Rr(true);
  client(kTcpPsh, "bye\r\n");
  server(kTcpPsh | kTcpFin, "73 de DB0QWK\r\n");
  client(kTcpFin, {}, true);
  server(0);
  link.Rr(true);
  link.Disconnect();
}

// Two chat messages between the convers hosts of DB0QWK and DB0HAM, on a host link
// that has been up for a while: datagrams in UI frames.
void AddConversMessages(DemoScript& script) {
  TcpConnection tcp({kGateway, 1031, 0x11A00C35, 1024, 0x2A04}, {kHamburg, 3600, 0x6B002F10, 1024, 0x3301}, kLowDelay,
                    true);
  script.Ui("DB0HAM", "DB0QWK", "", kPidIp,
            PacketView(tcp.Send(false, kTcpPsh,
                                "/\xFF\x80"
                                "CMSG DK2HH 0 Moin aus Hamburg! Wer ist heute abend noch QRV?\n")));
  script.Ui("DB0QWK", "DB0HAM", "", kPidIp,
            PacketView(tcp.Send(true, kTcpPsh,
                                "/\xFF\x80"
                                "CMSG DL1QW 0 Ich, bis gleich auf 70 cm. 73\n")));
}

}  // namespace

void AddIpTraffic(DemoScript& script) {
  AddArp(script);
  AddPing(script);
  AddNameLookup(script);
  AddPortUnreachable(script);
  AddTelnetSession(script);
  AddConversMessages(script);
}

}  // namespace qw
