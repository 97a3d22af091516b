// Every decoder fed packets cut at every length, from nothing to the whole packet, each
// cut in an allocation of exactly its size, so that under the address sanitizer a read
// past the received bytes fails here. The packets are the frames of the demo scene (one
// of each kind the channel carries) and a few shapes the scene does not have: NET/ROM
// protocol extensions, nested segments, fragments, RSPF, loops in DNS names, ARP of
// other hardware. Each cut goes through the dispatcher with its own PID and with every
// PID the dispatcher routes, so each decoder also meets every other decoder's packets.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "DecodeFixture.h"
#include "ax25/Ax25Frame.h"
#include "decode/Dispatch.h"
#include "demo/DemoPackets.h"
#include "demo/DemoScene.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

using namespace demo;

struct Packet {
  std::string name;
  std::uint8_t pid;
  PacketBytes info;
};

PacketBytes Cat(std::initializer_list<PacketBytes> parts) {
  PacketBytes all;
  for (const PacketBytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

PacketBytes Text(std::string_view text) { return PacketBytes(text.begin(), text.end()); }

// Every frame of the demo scene that carries information bytes.
std::vector<Packet> ScenePackets() {
  std::vector<Packet> packets;
  const DemoScript scene = BuildDemoScene();
  for (const DemoScript::Entry& entry : scene.Entries()) {
    Ax25Frame frame;
    if (DecodeAx25Frame(ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128, frame) != Ax25DecodeResult::Ok)
      continue;
    if (frame.pid < 0 || frame.info.empty()) continue;
    packets.push_back({"demo frame " + std::to_string(packets.size()), static_cast<std::uint8_t>(frame.pid),
                       PacketBytes(frame.info.data(), frame.info.data() + frame.info.size())});
  }
  return packets;
}

constexpr Ipv4Address kA{44, 130, 1, 1};
constexpr Ipv4Address kB{44, 130, 1, 10};

PacketBytes Ip(std::uint8_t protocol, const PacketBytes& payload) {
  return Ipv4Datagram({.source = kA, .destination = kB, .protocol = protocol, .id = 7}, PacketView(payload));
}

// NET/ROM network and transport header from DB0QWK to DB0HAM.
PacketBytes NetRom(std::uint8_t index, std::uint8_t id, std::uint8_t opcode) {
  return Cat({Ax25AddressField("DB0QWK"), Ax25AddressField("DB0HAM", true), {16, index, id, 1, 2, opcode}});
}

std::vector<Packet> OtherShapes() {
  const PacketBytes ping = Ip(kIpProtocolIcmp, IcmpEcho(false, 1, 2, PacketView(Text("0123456789"))));
  const PacketBytes nodesEntry = Cat({Ax25AddressField("DB0KI"), Text("KIEL  "), Ax25AddressField("DB0HAM"), {200}});
  const PacketBytes dnsLoops = {0, 1, 0x81, 0x80, 0, 2, 0, 3, 0, 0, 0, 0,
                                // a question whose name points at itself, one ending in a pointer to a pointer
                                0xC0, 12, 0, 1, 0, 1, 3, 'a', 'b', 'c', 0xC0, 12, 0, 1, 0, 1,
                                // MX data (dumped), a CNAME to a pointer, a data length past the end
                                0xC0, 18, 0, 15, 0, 1, 0, 0, 0, 60, 0, 4, 0, 10, 0xC0, 18, 0xC0, 18, 0, 5, 0, 1, 0, 0,
                                0, 60, 0, 2, 0xC0, 22, 0xC0, 18, 0, 1, 0, 1, 0, 0, 0, 60, 0xFF, 0xFF, 44, 1};
  const PacketBytes returnedTcp =
      PacketBytes(ping.begin(), ping.begin() + 20);  // an IP header (protocol patched below) without its TCP
  PacketBytes returned = returnedTcp;
  returned[9] = kIpProtocolTcp;
  returned.insert(returned.end(), {0x04, 0x01, 0x00, 0x17, 0, 0, 0, 1});

  PacketBytes middleFragment = Ip(kIpProtocolUdp, Text("continued\rdata"));
  middleFragment[6] = 0x20;  // more fragments, offset 8 bytes
  middleFragment[7] = 0x01;
  PacketBytes withOptions = Ip(73, {1, 2, 0x2C, 3, 0x2C, 4});
  withOptions[0] = 0x47;  // two option words: the first eight payload bytes become options

  return {
      {"NET/ROM carrying IP", 0xCF, Cat({NetRom(0x0C, 0x0C, 0x00), {0x00}, ping})},
      {"NET/ROM carrying NODES", 0xCF,
       Cat({NetRom(0x10, 0, 0x00), {0x00, 0xFF}, Text("HAM   "), nodesEntry, nodesEntry})},
      {"NET/ROM carrying a segment", 0xCF,
       Cat({NetRom(0x08, 0, 0x00), {0x00, 0x81, 0xCF}, NetRom(3, 4, 0x05), Text("x")})},
      {"NET/ROM with every flag", 0xCF, Cat({NetRom(3, 4, 0xE5), Text("info\r")})},
      {"NET/ROM unknown opcode", 0xCF, Cat({NetRom(3, 4, 0x87), Text("??")})},
      {"NET/ROM connect request", 0xCF,
       Cat({NetRom(3, 4, 0x01), {4}, Ax25AddressField("DL2ABC-15"), Ax25AddressField("DB0QWK"), Text("x")})},
      {"first segment carrying IP", 0x08,
       Cat({{0x82, 0xCC}, Ip(kIpProtocolUdp, UdpDatagram(kA, kB, 1024, 53, PacketView(dnsLoops)))})},
      {"segments inside segments", 0x08, Cat({{0x83, 0x08, 0x82, 0x08, 0x81, 0xCD}, ArpAx25(1, "DL1QW", kB, "", kA)})},
      {"later segment", 0x08, Cat({{0x01}, Text("rest\r\n")})},
      {"middle fragment", 0xCC, middleFragment},
      {"RSPF with options", 0xCC, withOptions},
      {"IP in IP", 0xCC, Ip(4, ping)},
      {"unreachable returning TCP", 0xCC, Ip(kIpProtocolIcmp, IcmpUnreachable(3, PacketView(returned)))},
      {"convers with an open quote", 0xCC,
       Ip(kIpProtocolTcp, TcpSegment(kA, kB, {.sourcePort = 3610, .destinationPort = 1030, .flags = kTcpAck},
                                     PacketView(Text("/\xFF\x80"
                                                     "CMSG \"open quote and no end"))))},
      {"FSP", 0xCC, Ip(kIpProtocolUdp, UdpDatagram(kA, kB, 21, 53, PacketView(Text("fsp"))))},
      {"ARP of Ethernet", 0xCD, {0, 1, 8, 0, 6, 4, 0, 2, 1, 2, 3, 4, 5, 6, 44, 1, 2, 3, 6, 5, 4, 3, 2, 1, 44, 3, 2, 1}},
      {"PACSAT broadcast", 0xBB, {0x00, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 'd', 'a', 't', 'a'}},
  };
}

std::vector<Packet> AllPackets() {
  std::vector<Packet> all = ScenePackets();
  for (Packet& p : OtherShapes()) all.push_back(std::move(p));
  return all;
}

// The PIDs the dispatcher routes to a decoder of their own, and one it routes to none.
constexpr std::array<std::uint8_t, 9> kRoutedPids = {0xF0, 0xBB, 0xBD, 0xCC, 0xCD, 0xCE, 0xCF, 0x08, 0x01};

// Far more than any of these packets can show: a display that loops would pass it.
constexpr std::size_t kOutputBound = 64 * 1024;

class TruncationTest : public DecodeTest {
 protected:
  // Dispatches the first `n` bytes from an allocation of exactly that size; false (with
  // a test failure) when the display did not come back in order.
  bool Dispatch(const Packet& packet, std::size_t n, std::uint8_t pid) {
    auto exact = std::make_unique<std::uint8_t[]>(n);
    std::copy(packet.info.begin(), packet.info.begin() + static_cast<std::ptrdiff_t>(n), exact.get());
    console.ClearCapture();
    DispatchInfo(ctx, pid, ByteView(exact.get(), n));
    if (ctx.nesting == 0 && Written().size() < kOutputBound) return true;
    ADD_FAILURE() << packet.name << " cut at " << n << " with PID " << int{pid} << ": nesting " << ctx.nesting << ", "
                  << Written().size() << " bytes written";
    ctx.nesting = 0;
    return false;
  }
};

TEST_F(TruncationTest, EveryCutThroughEveryRoutedPid) {
  const std::vector<Packet> packets = AllPackets();
  ASSERT_GT(packets.size(), 50u);
  for (bool details : {true, false}) {
    settings.ShowTCPIPHeader = details;
    settings.ShowBCBody = details;
    for (const Packet& packet : packets) {
      for (std::size_t n = 0; n <= packet.info.size(); ++n) {
        if (!Dispatch(packet, n, packet.pid)) return;
        for (std::uint8_t pid : kRoutedPids)
          if (!Dispatch(packet, n, pid)) return;
      }
    }
  }
}

TEST_F(TruncationTest, WholePacketsThroughAllPids) {
  for (const Packet& packet : AllPackets()) {
    for (int pid = 0; pid < 256; ++pid)
      if (!Dispatch(packet, packet.info.size(), static_cast<std::uint8_t>(pid))) return;
  }
}

// A cut packet still shows what arrived: its protocol's label opens the display at every
// length, as with the whole packet.
TEST_F(TruncationTest, CutPacketsKeepTheirLabel) {
  struct Label {
    std::uint8_t pid;
    std::string_view label;
  };
  const Label labels[] = {
      {0xCC, "░░IP░░░"_cp},
      {0xCD, "░ARP░"_cp},
      {0x08, "░░AX25-Segment░░ "_cp},
  };
  for (const Packet& packet : AllPackets()) {
    for (const Label& label : labels) {
      if (packet.pid != label.pid) continue;
      for (std::size_t n = 0; n <= packet.info.size(); ++n) {
        ASSERT_TRUE(Dispatch(packet, n, packet.pid));
        EXPECT_EQ(Written().rfind(label.label, 0), 0u) << packet.name << " cut at " << n;
      }
    }
  }
}

}  // namespace
}  // namespace qw
