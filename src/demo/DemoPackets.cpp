#include "demo/DemoPackets.h"

#include <cctype>

#include "ax25/Ax25Frame.h"

namespace qw::demo {
namespace {

constexpr std::size_t kIpHeaderLength = 20;
constexpr std::size_t kUdpHeaderLength = 8;
constexpr std::size_t kTcpHeaderLength = 20;
constexpr std::size_t kIcmpHeaderLength = 8;
constexpr std::size_t kDnsHeaderLength = 12;

constexpr std::uint8_t kIcmpEchoReply = 0;
constexpr std::uint8_t kIcmpUnreachable = 3;
constexpr std::uint8_t kIcmpEchoRequest = 8;

constexpr std::uint16_t kArpHardwareAx25 = 3;
constexpr std::uint16_t kArpProtocolIp = 0xCC;  // the AX.25 PID of IP
constexpr std::uint16_t kDnsPointer = 0xC000;
constexpr std::uint16_t kDnsMaxPointerTarget = 0x3FFF;

void PutBe16(PacketBytes& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(value);
}

void PutBe32(PacketBytes& bytes, std::size_t at, std::uint32_t value) {
  PutBe16(bytes, at, static_cast<std::uint16_t>(value >> 16));
  PutBe16(bytes, at + 2, static_cast<std::uint16_t>(value));
}

void AppendBe16(PacketBytes& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  bytes.push_back(static_cast<std::uint8_t>(value));
}

void AppendBe32(PacketBytes& bytes, std::uint32_t value) {
  AppendBe16(bytes, static_cast<std::uint16_t>(value >> 16));
  AppendBe16(bytes, static_cast<std::uint16_t>(value));
}

void Append(PacketBytes& bytes, ByteView more) {
  for (std::size_t i = 0; i < more.size(); ++i) bytes.push_back(more[i]);
}

void AppendAddress(PacketBytes& bytes, const Ipv4Address& address) {
  bytes.insert(bytes.end(), address.begin(), address.end());
}

// The unfolded sum of the pseudo header that the UDP and TCP checksums cover.
std::uint32_t PseudoHeaderSum(const Ipv4Address& source, const Ipv4Address& destination, std::uint8_t protocol,
                              std::size_t length) {
  PacketBytes pseudo;
  AppendAddress(pseudo, source);
  AppendAddress(pseudo, destination);
  pseudo.push_back(0);
  pseudo.push_back(protocol);
  AppendBe16(pseudo, static_cast<std::uint16_t>(length));
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < pseudo.size(); i += 2) sum += static_cast<std::uint32_t>(pseudo[i] << 8 | pseudo[i + 1]);
  return sum;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

std::uint16_t InternetChecksum(ByteView bytes, std::uint32_t partial) {
  std::uint32_t sum = partial;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) sum += bytes.Be16(i);
  if (bytes.size() % 2 == 1) sum += static_cast<std::uint32_t>(bytes[bytes.size() - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

PacketBytes Ax25AddressField(std::string_view call, bool last) {
  Ax25Address address;
  if (!call.empty()) ParseAx25Address(call, address);
  PacketBytes field;
  for (std::size_t i = 0; i < kAx25CallLength; ++i)
    field.push_back(static_cast<std::uint8_t>((i < address.callLength ? address.call[i] : ' ') << 1));
  field.push_back(static_cast<std::uint8_t>(0x60 | address.ssid << 1 | (last ? 1 : 0)));
  return field;
}

PacketBytes Ipv4Datagram(const Ipv4Fields& fields, ByteView payload) {
  PacketBytes datagram(kIpHeaderLength, 0);
  datagram[0] = 0x45;  // version 4, five 32-bit words
  datagram[1] = fields.tos;
  PutBe16(datagram, 2, static_cast<std::uint16_t>(kIpHeaderLength + payload.size()));
  PutBe16(datagram, 4, fields.id);
  datagram[8] = fields.ttl;
  datagram[9] = fields.protocol;
  for (std::size_t i = 0; i < 4; ++i) {
    datagram[12 + i] = fields.source[i];
    datagram[16 + i] = fields.destination[i];
  }
  PutBe16(datagram, 10, InternetChecksum(PacketView(datagram)));
  Append(datagram, payload);
  return datagram;
}

PacketBytes IcmpEcho(bool reply, std::uint16_t id, std::uint16_t sequence, ByteView data) {
  PacketBytes message(kIcmpHeaderLength, 0);
  message[0] = reply ? kIcmpEchoReply : kIcmpEchoRequest;
  PutBe16(message, 4, id);
  PutBe16(message, 6, sequence);
  Append(message, data);
  PutBe16(message, 2, InternetChecksum(PacketView(message)));
  return message;
}

PacketBytes IcmpUnreachable(std::uint8_t code, ByteView datagram) {
  PacketBytes message(kIcmpHeaderLength, 0);
  message[0] = kIcmpUnreachable;
  message[1] = code;
  const std::size_t headerLength = (datagram[0] & 0x0Fu) * 4u;
  Append(message, datagram.First(headerLength + 8));
  PutBe16(message, 2, InternetChecksum(PacketView(message)));
  return message;
}

PacketBytes UdpDatagram(const Ipv4Address& source, const Ipv4Address& destination, std::uint16_t sourcePort,
                        std::uint16_t destinationPort, ByteView data) {
  PacketBytes datagram(kUdpHeaderLength, 0);
  PutBe16(datagram, 0, sourcePort);
  PutBe16(datagram, 2, destinationPort);
  PutBe16(datagram, 4, static_cast<std::uint16_t>(kUdpHeaderLength + data.size()));
  Append(datagram, data);
  std::uint16_t checksum =
      InternetChecksum(PacketView(datagram), PseudoHeaderSum(source, destination, kIpProtocolUdp, datagram.size()));
  if (checksum == 0) checksum = 0xFFFF;  // 0 would mean "no checksum"
  PutBe16(datagram, 6, checksum);
  return datagram;
}

PacketBytes TcpSegment(const Ipv4Address& source, const Ipv4Address& destination, const TcpFields& fields,
                       ByteView payload) {
  PacketBytes options = fields.options;
  while (options.size() % 4 != 0) options.push_back(0);
  PacketBytes segment(kTcpHeaderLength, 0);
  PutBe16(segment, 0, fields.sourcePort);
  PutBe16(segment, 2, fields.destinationPort);
  PutBe32(segment, 4, fields.seq);
  PutBe32(segment, 8, fields.ack);
  segment[12] = static_cast<std::uint8_t>(((kTcpHeaderLength + options.size()) / 4) << 4);
  segment[13] = fields.flags;
  PutBe16(segment, 14, fields.window);
  Append(segment, PacketView(options));
  Append(segment, payload);
  PutBe16(segment, 16,
          InternetChecksum(PacketView(segment), PseudoHeaderSum(source, destination, kIpProtocolTcp, segment.size())));
  return segment;
}

PacketBytes TcpMssOption(std::uint16_t mss) {
  return {2, 4, static_cast<std::uint8_t>(mss >> 8), static_cast<std::uint8_t>(mss)};
}

TcpConnection::TcpConnection(const Endpoint& client, const Endpoint& server, std::uint8_t tos, bool established)
    : client_(client), server_(server), tos_(tos), clientSynSent_(established), serverSynSent_(established) {}

PacketBytes TcpConnection::Send(bool fromClient, std::uint8_t flags, std::string_view data, ByteView options) {
  Endpoint& self = fromClient ? client_ : server_;
  const Endpoint& other = fromClient ? server_ : client_;
  bool& selfSyn = fromClient ? clientSynSent_ : serverSynSent_;
  const bool otherSyn = fromClient ? serverSynSent_ : clientSynSent_;

  TcpFields fields;
  fields.sourcePort = self.port;
  fields.destinationPort = other.port;
  fields.seq = self.nextSeq;
  // The other side's next sequence number is what this side has received of it.
  if (otherSyn) {
    flags |= kTcpAck;
    fields.ack = other.nextSeq;
  }
  fields.flags = flags;
  fields.window = self.window;
  for (std::size_t i = 0; i < options.size(); ++i) fields.options.push_back(options[i]);

  const ByteView payload(data);
  self.nextSeq += static_cast<std::uint32_t>(payload.size());
  if (flags & kTcpSyn) {
    ++self.nextSeq;
    selfSyn = true;
  }
  if (flags & kTcpFin) ++self.nextSeq;

  Ipv4Fields ip;
  ip.source = self.address;
  ip.destination = other.address;
  ip.protocol = kIpProtocolTcp;
  ip.id = self.nextId++;
  ip.ttl = self.ttl;
  ip.tos = tos_;
  return Ipv4Datagram(ip, PacketView(TcpSegment(self.address, other.address, fields, payload)));
}

DnsMessageBuilder::DnsMessageBuilder(std::uint16_t id, std::uint16_t flags) : bytes_(kDnsHeaderLength, 0) {
  PutBe16(bytes_, 0, id);
  PutBe16(bytes_, 2, flags);
}

void DnsMessageBuilder::Count(std::size_t at) {
  PutBe16(bytes_, at, static_cast<std::uint16_t>((bytes_[at] << 8 | bytes_[at + 1]) + 1));
}

void DnsMessageBuilder::WriteName(std::string_view name) {
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  while (!name.empty()) {
    const std::string suffix = Lower(name);
    for (const auto& [known, offset] : suffixes_) {
      if (known == suffix) {
        AppendBe16(bytes_, static_cast<std::uint16_t>(kDnsPointer | offset));
        return;
      }
    }
    if (bytes_.size() <= kDnsMaxPointerTarget)
      suffixes_.emplace_back(suffix, static_cast<std::uint16_t>(bytes_.size()));
    const std::size_t dot = name.find('.');
    const std::string_view label = name.substr(0, dot);
    bytes_.push_back(static_cast<std::uint8_t>(label.size()));
    Append(bytes_, ByteView(label));
    name = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  }
  bytes_.push_back(0);
}

void DnsMessageBuilder::AddQuestion(std::string_view name, std::uint16_t type, std::uint16_t qclass) {
  WriteName(name);
  AppendBe16(bytes_, type);
  AppendBe16(bytes_, qclass);
  Count(4);
}

void DnsMessageBuilder::BeginRecord(Section section, std::string_view name, std::uint16_t type, std::uint32_t ttl) {
  WriteName(name);
  AppendBe16(bytes_, type);
  AppendBe16(bytes_, kDnsClassIn);
  AppendBe32(bytes_, ttl);
  Count(6 + 2 * static_cast<std::size_t>(section));
}

void DnsMessageBuilder::AddAddress(Section section, std::string_view name, std::uint32_t ttl,
                                   const Ipv4Address& address) {
  BeginRecord(section, name, kDnsTypeA, ttl);
  AppendBe16(bytes_, 4);
  AppendAddress(bytes_, address);
}

void DnsMessageBuilder::AddNameRecord(Section section, std::string_view name, std::uint16_t type, std::uint32_t ttl,
                                      std::string_view target) {
  BeginRecord(section, name, type, ttl);
  const std::size_t lengthAt = bytes_.size();
  AppendBe16(bytes_, 0);
  WriteName(target);
  PutBe16(bytes_, lengthAt, static_cast<std::uint16_t>(bytes_.size() - lengthAt - 2));
}

PacketBytes ArpAx25(std::uint16_t opcode, std::string_view senderCall, const Ipv4Address& senderIp,
                    std::string_view targetCall, const Ipv4Address& targetIp) {
  PacketBytes packet;
  AppendBe16(packet, kArpHardwareAx25);
  AppendBe16(packet, kArpProtocolIp);
  packet.push_back(static_cast<std::uint8_t>(kAx25AddressLength));
  packet.push_back(4);
  AppendBe16(packet, opcode);
  Append(packet, PacketView(Ax25AddressField(senderCall)));
  AppendAddress(packet, senderIp);
  Append(packet, PacketView(Ax25AddressField(targetCall)));
  AppendAddress(packet, targetIp);
  return packet;
}

}  // namespace qw::demo
