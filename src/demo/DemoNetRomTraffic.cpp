// NET/ROM traffic of the demo scene: the NODES broadcasts of the nodes QWK (DB0QWK) and
// HAM (DB0HAM), and on their node link a link time measurement and a transport circuit
// that a user of QWK opens to HAM: connect request and acknowledge, information in
// both directions (one text sent in two parts, the first marked "more follows"), an
// information acknowledge, and the disconnect.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "decode/Pids.h"
#include "demo/DemoPackets.h"
#include "demo/DemoScene.h"

namespace qw {
namespace {

using namespace demo;

constexpr std::uint8_t kNodesSignature = 0xFF;
constexpr std::size_t kAliasLength = 6;

constexpr std::uint8_t kConnectRequest = 1;
constexpr std::uint8_t kConnectAck = 2;
constexpr std::uint8_t kDisconnectRequest = 3;
constexpr std::uint8_t kDisconnectAck = 4;
constexpr std::uint8_t kInformation = 5;
constexpr std::uint8_t kInformationAck = 6;
constexpr std::uint8_t kMoreFollows = 0x20;

constexpr std::uint8_t kTimeToLive = 16;
constexpr std::uint8_t kWindow = 4;

void AppendBytes(PacketBytes& bytes, const PacketBytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

// An alias blank-padded to its six characters.
void AppendAlias(PacketBytes& bytes, std::string_view alias) {
  for (std::size_t i = 0; i < kAliasLength; ++i)
    bytes.push_back(static_cast<std::uint8_t>(i < alias.size() ? alias[i] : ' '));
}

struct Route {
  std::string_view destination;
  std::string_view alias;
  std::string_view neighbour;
  std::uint8_t quality;
};

PacketBytes NodesBroadcast(std::string_view alias, std::initializer_list<Route> routes) {
  PacketBytes bytes{kNodesSignature};
  AppendAlias(bytes, alias);
  for (const Route& route : routes) {
    AppendBytes(bytes, Ax25AddressField(route.destination));
    AppendAlias(bytes, route.alias);
    AppendBytes(bytes, Ax25AddressField(route.neighbour));
    bytes.push_back(route.quality);
  }
  return bytes;
}

// The network header (origin, destination, time to live) and the transport header
// (circuit index and ID, the two sequence numbers or the other circuit, the opcode).
struct Transport {
  std::string_view origin;
  std::string_view destination;
  std::uint8_t circuitIndex = 0;
  std::uint8_t circuitId = 0;
  std::uint8_t txSequence = 0;
  std::uint8_t rxSequence = 0;
  std::uint8_t opcode = kInformation;
  std::uint8_t ttl = kTimeToLive;
};

PacketBytes NetRomPacket(const Transport& t, ByteView payload = {}) {
  PacketBytes bytes = Ax25AddressField(t.origin);
  AppendBytes(bytes, Ax25AddressField(t.destination, true));
  for (std::uint8_t b : {t.ttl, t.circuitIndex, t.circuitId, t.txSequence, t.rxSequence, t.opcode}) bytes.push_back(b);
  for (std::size_t i = 0; i < payload.size(); ++i) bytes.push_back(payload[i]);
  return bytes;
}

void AddNodesBroadcasts(DemoScript& script) {
  script.Ui("DB0QWK", "NODES", "", kPidNetRom,
            PacketView(NodesBroadcast("QWK", {{"DB0HAM", "HAM", "DB0HAM", 192},
                                              {"DB0KI", "KIEL", "DB0HAM", 151},
                                              {"DB0LUE", "LUEB", "DB0HAM", 144}})));
  script.Ui("DB0HAM", "NODES", "", kPidNetRom,
            PacketView(NodesBroadcast("HAM", {{"DB0QWK", "QWK", "DB0QWK", 192},
                                              {"DB0KI", "KIEL", "DB0KI", 200},
                                              {"DB0LUE", "LUEB", "DB0LUE", 184},
                                              {"DB0HB-7", "BREMEN", "DB0KI", 121}})));
}

// The user DL2ABC on QWK opens a circuit to HAM, lists HAM's nodes and leaves. QWK's end
// of the circuit is index 3, ID 65; HAM's is index 1, ID 18.
void AddCircuit(DemoLink& link) {
  auto fromQwk = [&](const Transport& t, ByteView payload = {}) {
    link.Info(true, PacketView(NetRomPacket(t, payload)), false, kPidNetRom);
  };
  auto fromHam = [&](const Transport& t, ByteView payload = {}) {
    link.Info(false, PacketView(NetRomPacket(t, payload)), false, kPidNetRom);
  };
  auto text = [](std::string_view s) { return ByteView(s); };

  PacketBytes connect{kWindow};
  AppendBytes(connect, Ax25AddressField("DL2ABC"));
  AppendBytes(connect, Ax25AddressField("DB0QWK"));
  fromQwk({"DB0QWK", "DB0HAM", 3, 65, 0, 0, kConnectRequest}, PacketView(connect));
  // The acknowledge names the requester's circuit, then its own in the sequence fields.
  fromHam({"DB0HAM", "DB0QWK", 3, 65, 1, 18, kConnectAck}, PacketView(PacketBytes{kWindow}));
  link.Rr(true);

  fromHam({"DB0HAM", "DB0QWK", 3, 65, 0, 0, kInformation},
          text("HAM:DB0HAM} Willkommen am Knoten Hamburg. Befehle: C N R U I B\r"));
  fromQwk({"DB0QWK", "DB0HAM", 1, 18, 0, 1, kInformation}, text("N\r"));
  fromHam({"DB0HAM", "DB0QWK", 3, 65, 1, 1, kInformation | kMoreFollows},
          text("HAM:DB0HAM} Nodes:\rKIEL:DB0KI       LUEB:DB0LUE      "));
  fromHam({"DB0HAM", "DB0QWK", 3, 65, 2, 1, kInformation}, text("QWK:DB0QWK       BREMEN:DB0HB-7\r"));
  fromQwk({"DB0QWK", "DB0HAM", 1, 18, 0, 3, kInformationAck});
  link.Rr(false);

  fromQwk({"DB0QWK", "DB0HAM", 1, 18, 0, 0, kDisconnectRequest});
  fromHam({"DB0HAM", "DB0QWK", 3, 65, 0, 0, kDisconnectAck});
  link.Rr(true);
}

}  // namespace

void AddNetRomTraffic(DemoScript& script) {
  AddNodesBroadcasts(script);

  DemoLink link(script, "DB0QWK", "DB0HAM");
  link.Connect();
  // A link time measurement: QWK sends a frame to L3RTT, HAM returns it as it came.
  const PacketBytes measurement =
      NetRomPacket({.origin = "DB0QWK", .destination = "L3RTT", .ttl = 2},
                   ByteView(std::string_view("L3RTT:     4711     0 LEVEL3_V2.1 QWK $M60 $N\r")));
  link.Info(true, PacketView(measurement), false, kPidNetRom);
  link.Info(false, PacketView(measurement), false, kPidNetRom);
  AddCircuit(link);
}

}  // namespace qw
