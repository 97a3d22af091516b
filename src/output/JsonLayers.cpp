#include "output/JsonLayers.h"

#include <string_view>

#include "output/JsonAprs.h"

namespace qw {
namespace {

void Complete(JsonWriter& w, bool complete) {
  Key(w, "complete");
  w.Bool(complete);
}

// A datagram is complete when its whole header and all of its total length arrived.
bool IpComplete(const IpDatagram& ip) { return ip.form == IpDatagram::Form::Header && !ip.HeaderCut() && !ip.Split(); }

void WriteIp(JsonWriter& w, const IpDatagram& ip) {
  Key(w, "ip");
  w.StartObject();
  Complete(w, IpComplete(ip));
  if (ip.form == IpDatagram::Form::Header) {
    Key(w, "src");
    IpAddressString(w, ip.source);
    Key(w, "dst");
    IpAddressString(w, ip.destination);
    Key(w, "ttl");
    w.Uint(ip.ttl);
    Key(w, "proto");
    w.Uint(ip.protocol);
    Key(w, "id");
    w.Uint(ip.id);
    Key(w, "frag");
    w.Uint(ip.fragmentOffset);
    Key(w, "mf");
    w.Bool(ip.moreFragments);
    Key(w, "df");
    w.Bool(ip.dontFragment);
    Key(w, "tos");
    w.Uint(ip.tos);
    Key(w, "len");
    w.Uint(ip.totalLength);
  }
  w.EndObject();
}

// The layers below an IP header: `cut` when the datagram ended before its total length,
// so that none of them can be whole.
void WriteIcmp(JsonWriter& w, const IcmpMessage& icmp, bool cut, const ReturnedDatagram* returned);
void WriteTcp(JsonWriter& w, const TcpSegment& tcp, bool cut);
void WriteUdp(JsonWriter& w, const UdpDatagram& udp, bool cut);

// An error message's returned datagram, as layers inside the ICMP object.
void WriteReturned(JsonWriter& w, const ReturnedDatagram& returned) {
  WriteIp(w, returned.ip);
  const bool cut = !IpComplete(returned.ip);
  if (returned.tcp) WriteTcp(w, *returned.tcp, cut);
  if (returned.udp) WriteUdp(w, *returned.udp, cut);
  if (returned.icmp) WriteIcmp(w, *returned.icmp, cut, nullptr);
}

void WriteIcmp(JsonWriter& w, const IcmpMessage& icmp, bool cut, const ReturnedDatagram* returned) {
  Key(w, "icmp");
  w.StartObject();
  Complete(w, icmp.complete && !cut);
  if (icmp.complete) {
    Key(w, "type");
    w.Uint(icmp.type);
    Key(w, "code");
    w.Uint(icmp.code);
    if (icmp.type == 0 || icmp.type == 8) {
      Key(w, "id");
      w.Uint(icmp.echoId);
      Key(w, "seq");
      w.Uint(icmp.echoSequence);
    }
  }
  if (returned != nullptr) WriteReturned(w, *returned);
  w.EndObject();
}

void Ports(JsonWriter& w, bool there, std::uint16_t source, std::uint16_t destination) {
  if (!there) return;
  Key(w, "sport");
  w.Uint(source);
  Key(w, "dport");
  w.Uint(destination);
}

void WriteTcp(JsonWriter& w, const TcpSegment& tcp, bool cut) {
  Key(w, "tcp");
  w.StartObject();
  Complete(w, tcp.headerThere && !cut);
  Ports(w, tcp.portsThere, tcp.sourcePort, tcp.destinationPort);
  if (tcp.headerThere) {
    Key(w, "seq");
    w.Uint(tcp.sequence);
    Key(w, "ack");
    w.Uint(tcp.acknowledgement);
    Key(w, "flags");
    w.Uint(tcp.flags);
    Key(w, "window");
    w.Uint(tcp.window);
    Key(w, "len");
    w.Uint(static_cast<unsigned>(tcp.Payload().size()));
  }
  w.EndObject();
}

void WriteUdp(JsonWriter& w, const UdpDatagram& udp, bool cut) {
  Key(w, "udp");
  w.StartObject();
  // Whole when its header and the data its length names arrived.
  Complete(w, udp.complete && !cut && udp.length <= udp.bytes.size());
  Ports(w, udp.portsThere, udp.sourcePort, udp.destinationPort);
  if (udp.complete) {
    Key(w, "len");
    w.Uint(udp.length);
  }
  w.EndObject();
}

// A name without the dot that ends its last label (the form tshark and dig show).
void DnsNameString(JsonWriter& w, const DnsName& name) {
  std::string_view text = name.Text();
  if (name.complete && text.ends_with('.')) text.remove_suffix(1);
  TextString(w, text);
}

void WriteDnsEntry(JsonWriter& w, const DnsEntry& entry) {
  w.StartObject();
  Key(w, "name");
  DnsNameString(w, entry.name);
  Complete(w, !entry.Cut());
  if (entry.typeClassThere) {
    Key(w, "type");
    w.Uint(entry.type);
    Key(w, "class");
    w.Uint(entry.dnsClass);
  }
  if (!entry.Question() && entry.ttlLengthThere) {
    Key(w, "ttl");
    w.Uint(entry.ttl);
    Key(w, "data");
    if (entry.type == kDnsTypeA && entry.data.size() == 4)
      IpAddressString(w, {entry.data[0], entry.data[1], entry.data[2], entry.data[3]});
    else if (entry.type == kDnsTypeNs || entry.type == kDnsTypeCname)
      DnsNameString(w, entry.dataName);
    else
      HexString(w, entry.data);
  }
  w.EndObject();
}

void WriteDns(JsonWriter& w, const DnsMessage& dns) {
  Key(w, "dns");
  w.StartObject();
  Complete(w, dns.complete);
  if (dns.complete) {
    Key(w, "id");
    w.Uint(dns.id);
    Key(w, "query");
    w.Bool(!dns.Response());
    Key(w, "opcode");
    w.Uint((dns.flags >> 11) & 0x0Fu);
    Key(w, "rcode");
    w.Uint(dns.flags & 0x0Fu);
    // One list per section, each opened when its first entry comes.
    static constexpr std::string_view kSections[] = {"questions", "answers", "authority", "additional"};
    DnsEntries entries(dns);
    DnsEntry entry;
    int open = -1;
    while (entries.Next(entry)) {
      const int section = static_cast<int>(entry.section);
      if (section != open) {
        if (open >= 0) w.EndArray();
        // Sections without entries are written empty.
        for (int s = open + 1; s < section; ++s) {
          Key(w, kSections[s]);
          w.StartArray();
          w.EndArray();
        }
        Key(w, kSections[section]);
        w.StartArray();
        open = section;
      }
      WriteDnsEntry(w, entry);
    }
    if (open >= 0) w.EndArray();
    for (int s = open + 1; s < 4; ++s) {
      Key(w, kSections[s]);
      w.StartArray();
      w.EndArray();
    }
  }
  w.EndObject();
}

void WriteRspf(JsonWriter& w, const RspfPacket& rspf) {
  Key(w, "rspf");
  w.StartObject();
  Complete(w, rspf.headerThere);
  if (rspf.headerThere) {
    Key(w, "version");
    w.Uint(rspf.version);
    Key(w, "type");
    w.Uint(rspf.type);
  }
  Key(w, "len");
  w.Uint(static_cast<unsigned>(rspf.bytes.size()));
  w.EndObject();
}

void WriteStation(JsonWriter& w, std::string_view name, const ArpStation& station) {
  Key(w, name);
  w.StartObject();
  Key(w, "ip");
  IpAddressString(w, station.ip);
  Key(w, "call");
  // The callsign without its padding blanks, with the SSID when it is not 0.
  std::array<char, 10> call;
  std::size_t length = 0;
  for (char c : station.call)
    if (c != ' ') call[length++] = c;
  if (station.ssid != 0) {
    call[length++] = '-';
    if (station.ssid >= 10) call[length++] = '1';
    call[length++] = static_cast<char>('0' + station.ssid % 10);
  }
  TextString(w, std::string_view(call.data(), length));
  w.EndObject();
}

void WriteArp(JsonWriter& w, const ArpPacket& arp) {
  Key(w, "arp");
  w.StartObject();
  Complete(w, arp.complete && (arp.hardware != kArpHardwareAx25 || arp.stationsThere));
  if (arp.complete) {
    Key(w, "hardware");
    w.Uint(arp.hardware);
    Key(w, "protocol");
    w.Uint(arp.protocol);
    Key(w, "opcode");
    w.Uint(arp.opcode);
  }
  if (arp.stationsThere) {
    WriteStation(w, "sender", arp.sender);
    WriteStation(w, "target", arp.target);
  }
  w.EndObject();
}

void WriteSegment(JsonWriter& w, const SegmentHeader& segment) {
  Key(w, "segment");
  w.StartObject();
  Complete(w, segment.present && (!segment.first || segment.pidThere));
  if (segment.present) {
    Key(w, "first");
    w.Bool(segment.first);
    Key(w, "remaining");
    w.Uint(segment.remaining);
  }
  if (segment.pidThere) {
    Key(w, "pid");
    w.Uint(segment.pid);
  }
  w.EndObject();
}

void CallString(JsonWriter& w, const NetRomCall& call) { TextString(w, call.Trimmed()); }

void WriteNetRom(JsonWriter& w, const NetRomPacket& netrom) {
  Key(w, "netrom");
  w.StartObject();
  Key(w, "src");
  CallString(w, netrom.origin);
  Key(w, "dst");
  CallString(w, netrom.destination);
  Key(w, "ttl");
  w.Uint(netrom.ttl);
  Key(w, "opcode");
  const std::string_view name = netrom.OpcodeName();
  if (name.empty())
    w.Uint(netrom.Opcode());
  else
    Utf8String(w, name);
  Key(w, "circuit");
  w.StartObject();
  Key(w, "index");
  w.Uint(netrom.circuitIndex);
  Key(w, "id");
  w.Uint(netrom.circuitId);
  w.EndObject();
  Key(w, "ns");
  if (netrom.Is(NetRomOpcode::Information))
    w.Uint(netrom.txSequence);
  else
    w.Null();
  Key(w, "nr");
  if (netrom.Is(NetRomOpcode::Information) || netrom.Is(NetRomOpcode::InformationAck))
    w.Uint(netrom.rxSequence);
  else
    w.Null();
  if (netrom.Is(NetRomOpcode::ConnectAck)) {
    Key(w, "their_circuit");
    w.StartObject();
    Key(w, "index");
    w.Uint(netrom.txSequence);
    Key(w, "id");
    w.Uint(netrom.rxSequence);
    w.EndObject();
  }
  Key(w, "choke");
  w.Bool(netrom.Choke());
  Key(w, "nak");
  w.Bool(netrom.Nak());
  Key(w, "more");
  w.Bool(netrom.More());
  if (netrom.window) {
    Key(w, "window");
    w.Uint(*netrom.window);
  }
  if (netrom.user) {
    Key(w, "user");
    CallString(w, *netrom.user);
  }
  if (netrom.userNode) {
    // The node the user connected from; "user_node" is its first name, kept for readers.
    Key(w, "node");
    CallString(w, *netrom.userNode);
    Key(w, "user_node");
    CallString(w, *netrom.userNode);
  }
  if (netrom.bpqTimeout) {
    Key(w, "timeout");
    w.Uint(*netrom.bpqTimeout);
  }
  if (netrom.Is(NetRomOpcode::ProtocolExtension)) {
    Key(w, "family");
    w.Uint(netrom.Family());
  }
  w.EndObject();
}

// Blank-padded six characters as sent, without the padding.
void AliasString(JsonWriter& w, std::string_view alias) {
  while (!alias.empty() && alias.back() == ' ') alias.remove_suffix(1);
  TextString(w, alias);
}

void WriteNodes(JsonWriter& w, const NodesBroadcast& nodes) {
  Key(w, "nodes");
  w.StartObject();
  Key(w, "alias");
  AliasString(w, nodes.alias.Chars());
  Complete(w, nodes.aliasComplete);
  Key(w, "entries");
  w.StartArray();
  for (std::size_t i = 0; i < nodes.count; ++i) {
    const NodesEntry& entry = nodes.entries[i];
    w.StartObject();
    Key(w, "call");
    CallString(w, entry.destination);
    Key(w, "alias");
    AliasString(w, entry.Alias());
    Key(w, "neighbour");
    CallString(w, entry.neighbour);
    Key(w, "quality");
    w.Uint(entry.quality);
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
}

void TextMember(JsonWriter& w, std::string_view name, const ShortText& text) {
  Key(w, name);
  TextString(w, text.View());
}

// A time of a file header in seconds since 1970, null when the header holds none.
void TimeMember(JsonWriter& w, std::string_view name, std::int32_t seconds) {
  Key(w, name);
  if (seconds != 0)
    w.Int(seconds);
  else
    w.Null();
}

void WritePacsat(JsonWriter& w, const PacsatBroadcast& pacsat) {
  const bool directory = pacsat.kind == PacsatBroadcast::Kind::Directory;
  Key(w, "pacsat");
  w.StartObject();
  Key(w, "kind");
  Utf8String(w, directory ? "directory" : "file");
  Complete(w, pacsat.complete);
  if (pacsat.complete) {
    Key(w, "version");
    w.Uint(static_cast<unsigned>(pacsat.Version()));
    Key(w, "id");
    w.Uint(pacsat.fileId);
    if (!directory) {
      Key(w, "file_type");
      w.Uint(pacsat.fileType);
    }
    Key(w, "offset");
    w.Uint(pacsat.offset);
    Key(w, "len");
    w.Uint(static_cast<unsigned>(pacsat.data.size()));
    Key(w, "last");
    w.Bool(pacsat.Last());
    if (directory) {
      Key(w, "newest");
      w.Bool((pacsat.flags & 0x40) != 0);
      Key(w, "t_old");
      w.Uint(pacsat.oldTime);
      Key(w, "t_new");
      w.Uint(pacsat.newTime);
    }
    Key(w, "crc_ok");
    w.Bool(pacsat.CrcOk());
    if (pacsat.summary) {
      const MessageHeader& h = pacsat.header;
      Key(w, "header");
      w.StartObject();
      Complete(w, pacsat.headerEnded);
      Key(w, "file");
      w.Int(h.fileNumber);
      Key(w, "size");
      w.Int(h.fileSize);
      Key(w, "body_offset");
      w.Uint(h.bodyOffset);
      TextMember(w, "source", h.source);
      TextMember(w, "destination", h.destination);
      TextMember(w, "at", h.atBbs);
      TextMember(w, "bid", h.bid);
      TextMember(w, "title", h.title);
      // The name and extension without the blanks that pad them.
      Key(w, "name");
      AliasString(w, h.fileName.View());
      Key(w, "ext");
      AliasString(w, h.fileExt.View());
      TimeMember(w, "created", h.createTime);
      TimeMember(w, "modified", h.lastModified);
      TimeMember(w, "uploaded", h.uploadTime);
      TimeMember(w, "expires", h.expireTime);
      w.EndObject();
    }
  }
  w.EndObject();
}

void WriteFlexNet(JsonWriter& w, const FlexNetFrame& flexnet) {
  using Kind = FlexNetFrame::Kind;
  Key(w, "flexnet");
  w.StartObject();
  Key(w, "type");
  Utf8String(w, flexnet.KindName());
  Complete(w, flexnet.complete);
  switch (flexnet.kind) {
    case Kind::LinkSetup:
      Key(w, "max_ssid");
      w.Uint(flexnet.maxSsid);
      break;
    case Kind::LinkTime:
    case Kind::Sequence:
      Key(w, "value");
      w.Uint(flexnet.value);
      break;
    case Kind::KeepAlive:
      Key(w, "len");
      w.Uint(static_cast<unsigned>(flexnet.bytes.size()));
      Key(w, "cr");
      w.Bool(flexnet.endsWithCr);
      break;
    case Kind::Routes:
      Key(w, "withdrawn");
      w.Bool(flexnet.withdrawn);
      Key(w, "routes");
      w.StartArray();
      for (std::size_t i = 0; i < flexnet.routeCount; ++i) {
        const FlexNetRoute& route = flexnet.routes[i];
        w.StartObject();
        Key(w, "call");
        TextString(w, route.Call());
        Key(w, "ssid_low");
        w.Uint(route.ssidLow);
        Key(w, "ssid_high");
        w.Uint(route.ssidHigh);
        Key(w, "cost");
        w.Uint(route.cost);
        Key(w, "reachable");
        w.Bool(route.cost != kFlexNetUnreachable);
        Key(w, "indirect");
        w.Bool(route.indirect);
        w.EndObject();
      }
      w.EndArray();
      break;
    case Kind::PathRequest:
    case Kind::PathReply:
      Key(w, "hop");
      w.Uint(flexnet.hop);
      Key(w, "query");
      w.Uint(flexnet.query);
      Key(w, "trace");
      w.Bool(flexnet.trace);
      Key(w, "path");
      w.StartArray();
      for (std::size_t i = 0; i < flexnet.pathCount; ++i) TextString(w, flexnet.path[i].Chars());
      w.EndArray();
      break;
    case Kind::TableRequest:
    case Kind::BatchEnd:
    case Kind::Unknown: break;
  }
  w.EndObject();
}

}  // namespace

void WriteLayers(JsonWriter& w, const FrameLayers& layers) {
  if (layers.segment) WriteSegment(w, *layers.segment);
  if (layers.arp) WriteArp(w, *layers.arp);
  if (layers.netrom) WriteNetRom(w, *layers.netrom);
  if (layers.nodes) WriteNodes(w, *layers.nodes);
  if (layers.pacsat) WritePacsat(w, *layers.pacsat);
  if (layers.flexnet) WriteFlexNet(w, *layers.flexnet);
  if (layers.aprs) WriteAprs(w, *layers.aprs);
  if (!layers.ip) return;
  const IpLayers& ip = *layers.ip;
  WriteIp(w, ip.ip);
  const bool cut = !IpComplete(ip.ip);
  if (ip.icmp) WriteIcmp(w, *ip.icmp, cut, ip.returned ? &*ip.returned : nullptr);
  if (ip.tcp) WriteTcp(w, *ip.tcp, cut);
  if (ip.udp) WriteUdp(w, *ip.udp, cut);
  if (ip.dns) WriteDns(w, *ip.dns);
  if (ip.rspf) WriteRspf(w, *ip.rspf);
}

}  // namespace qw
