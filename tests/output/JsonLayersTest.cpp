// The layer members of the JSON objects, field by field, for the packets of the demo
// scene: every decoded protocol, and a layer that arrived cut short.

#include "output/JsonLayers.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "ax25/Ax25Frame.h"
#include "decode/FrameLayers.h"
#include "demo/DemoPackets.h"
#include "demo/DemoScene.h"

namespace qw {
namespace {

using namespace demo;

// The layers of one frame's information bytes as a JSON object of their members.
rapidjson::Document LayersObject(std::uint8_t pid, ByteView info) {
  FrameLayers layers;
  DecodeLayers(pid, info, layers);
  JsonBuffer buffer;
  JsonWriter w(buffer);
  w.StartObject();
  WriteLayers(w, layers);
  w.EndObject();
  rapidjson::Document document;
  document.Parse(buffer.GetString(), buffer.GetSize());
  EXPECT_FALSE(document.HasParseError()) << buffer.GetString();
  return document;
}

struct SceneFrame {
  std::uint8_t pid;
  std::vector<std::uint8_t> info;
};

// The frames of a part of the scene that have a PID.
std::vector<SceneFrame> FramesOf(void (*add)(DemoScript&)) {
  DemoScript script;
  add(script);
  std::vector<SceneFrame> frames;
  for (const DemoScript::Entry& entry : script.Entries()) {
    Ax25Frame frame;
    if (DecodeAx25Frame(ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128, frame) != Ax25DecodeResult::Ok ||
        frame.pid < 0)
      continue;
    frames.push_back(
        {static_cast<std::uint8_t>(frame.pid), {frame.info.data(), frame.info.data() + frame.info.size()}});
  }
  return frames;
}

ByteView View(const std::vector<std::uint8_t>& bytes) { return ByteView(bytes.data(), bytes.size()); }

std::string Str(const rapidjson::Value& value) { return value.IsString() ? value.GetString() : "<not a string>"; }

TEST(JsonLayers, ArpRequestAndReply) {
  const std::vector<SceneFrame> frames = FramesOf(AddIpTraffic);
  const rapidjson::Document request = LayersObject(frames[0].pid, View(frames[0].info));
  ASSERT_TRUE(request.HasMember("arp"));
  const rapidjson::Value& arp = request["arp"];
  EXPECT_TRUE(arp["complete"].GetBool());
  EXPECT_EQ(arp["hardware"].GetUint(), 3u);
  EXPECT_EQ(arp["protocol"].GetUint(), 0xCCu);  // the PID of IP, as AX.25 ARP names it
  EXPECT_EQ(arp["opcode"].GetUint(), 1u);
  EXPECT_EQ(Str(arp["sender"]["ip"]), "44.130.1.10");
  EXPECT_EQ(Str(arp["sender"]["call"]), "DL1QW");
  EXPECT_EQ(Str(arp["target"]["ip"]), "44.130.1.1");
  EXPECT_EQ(Str(arp["target"]["call"]), "");
  const rapidjson::Document reply = LayersObject(frames[1].pid, View(frames[1].info));
  EXPECT_EQ(reply["arp"]["opcode"].GetUint(), 2u);
  EXPECT_EQ(Str(reply["arp"]["target"]["call"]), "DL1QW");
  EXPECT_FALSE(reply.HasMember("ip"));
}

TEST(JsonLayers, IpWithIcmpEcho) {
  const std::vector<SceneFrame> frames = FramesOf(AddIpTraffic);
  const rapidjson::Document ping = LayersObject(frames[2].pid, View(frames[2].info));
  const rapidjson::Value& ip = ping["ip"];
  EXPECT_TRUE(ip["complete"].GetBool());
  EXPECT_EQ(Str(ip["src"]), "44.130.1.10");
  EXPECT_EQ(Str(ip["dst"]), "44.130.1.1");
  EXPECT_EQ(ip["ttl"].GetUint(), 64u);
  EXPECT_EQ(ip["proto"].GetUint(), 1u);
  EXPECT_EQ(ip["id"].GetUint(), 0x0101u);
  EXPECT_EQ(ip["frag"].GetUint(), 0u);
  EXPECT_FALSE(ip["mf"].GetBool());
  EXPECT_EQ(ip["len"].GetUint(), frames[2].info.size());
  EXPECT_EQ(ping["icmp"]["type"].GetUint(), 8u);
  EXPECT_EQ(ping["icmp"]["code"].GetUint(), 0u);
  EXPECT_EQ(ping["icmp"]["id"].GetUint(), 1u);
  EXPECT_EQ(ping["icmp"]["seq"].GetUint(), 1u);
  EXPECT_FALSE(ping.HasMember("tcp"));
  EXPECT_FALSE(ping.HasMember("udp"));
}

TEST(JsonLayers, UdpWithADnsAnswerInAllSections) {
  const std::vector<SceneFrame> frames = FramesOf(AddIpTraffic);
  const rapidjson::Document query = LayersObject(frames[4].pid, View(frames[4].info));
  EXPECT_EQ(query["udp"]["sport"].GetUint(), 1024u);
  EXPECT_EQ(query["udp"]["dport"].GetUint(), 53u);
  EXPECT_TRUE(query["dns"]["query"].GetBool());
  EXPECT_EQ(Str(query["dns"]["questions"][0]["name"]), "www.db0qwk.ampr.org");
  EXPECT_EQ(query["dns"]["answers"].Size(), 0u);

  const rapidjson::Document answer = LayersObject(frames[5].pid, View(frames[5].info));
  const rapidjson::Value& udp = answer["udp"];
  EXPECT_EQ(udp["sport"].GetUint(), 53u);
  EXPECT_EQ(udp["dport"].GetUint(), 1024u);
  const rapidjson::Value& dns = answer["dns"];
  EXPECT_TRUE(dns["complete"].GetBool());
  EXPECT_EQ(dns["id"].GetUint(), 0x0815u);
  EXPECT_FALSE(dns["query"].GetBool());
  EXPECT_EQ(dns["rcode"].GetUint(), 0u);
  ASSERT_EQ(dns["questions"].Size(), 1u);
  EXPECT_EQ(dns["questions"][0]["type"].GetUint(), 1u);
  EXPECT_EQ(dns["questions"][0]["class"].GetUint(), 1u);
  ASSERT_EQ(dns["answers"].Size(), 2u);
  EXPECT_EQ(Str(dns["answers"][0]["name"]), "www.db0qwk.ampr.org");
  EXPECT_EQ(dns["answers"][0]["type"].GetUint(), 5u);
  EXPECT_EQ(dns["answers"][0]["ttl"].GetUint(), 86400u);
  EXPECT_EQ(Str(dns["answers"][0]["data"]), "db0qwk.ampr.org");
  EXPECT_EQ(Str(dns["answers"][1]["name"]), "db0qwk.ampr.org");
  EXPECT_EQ(Str(dns["answers"][1]["data"]), "44.130.1.1");
  ASSERT_EQ(dns["authority"].Size(), 1u);
  EXPECT_EQ(dns["authority"][0]["type"].GetUint(), 2u);
  EXPECT_EQ(Str(dns["authority"][0]["data"]), "ns.db0qwk.ampr.org");
  ASSERT_EQ(dns["additional"].Size(), 1u);
  EXPECT_EQ(Str(dns["additional"][0]["name"]), "ns.db0qwk.ampr.org");
}

TEST(JsonLayers, TcpSegmentsOfTheTelnetSession) {
  const std::vector<SceneFrame> frames = FramesOf(AddIpTraffic);
  // The first TCP segment of the scene is the client's SYN to port 23.
  for (const SceneFrame& frame : frames) {
    const rapidjson::Document object = LayersObject(frame.pid, View(frame.info));
    if (!object.HasMember("tcp")) continue;
    const rapidjson::Value& tcp = object["tcp"];
    EXPECT_TRUE(tcp["complete"].GetBool());
    EXPECT_EQ(tcp["sport"].GetUint(), 1026u);
    EXPECT_EQ(tcp["dport"].GetUint(), 23u);
    EXPECT_EQ(tcp["seq"].GetUint(), 0x0003E800u);
    EXPECT_EQ(tcp["flags"].GetUint(), static_cast<unsigned>(TcpSegment::kSyn));
    EXPECT_EQ(tcp["window"].GetUint(), 2048u);
    EXPECT_EQ(tcp["len"].GetUint(), 0u);
    EXPECT_EQ(object["ip"]["tos"].GetUint(), 0x10u);
    return;
  }
  FAIL() << "no TCP segment in the scene";
}

TEST(JsonLayers, NodesBroadcastAndNetRomPackets) {
  const std::vector<SceneFrame> frames = FramesOf(AddNetRomTraffic);
  const rapidjson::Document nodes = LayersObject(frames[0].pid, View(frames[0].info));
  ASSERT_TRUE(nodes.HasMember("nodes"));
  EXPECT_FALSE(nodes.HasMember("netrom"));
  EXPECT_EQ(Str(nodes["nodes"]["alias"]), "QWK");
  const rapidjson::Value& entries = nodes["nodes"]["entries"];
  ASSERT_EQ(entries.Size(), 3u);
  EXPECT_EQ(Str(entries[1]["call"]), "DB0KI");
  EXPECT_EQ(Str(entries[1]["alias"]), "KIEL");
  EXPECT_EQ(Str(entries[1]["neighbour"]), "DB0HAM");
  EXPECT_EQ(entries[1]["quality"].GetUint(), 151u);
  const rapidjson::Document ham = LayersObject(frames[1].pid, View(frames[1].info));
  EXPECT_EQ(Str(ham["nodes"]["entries"][3]["call"]), "DB0HB-7");

  bool sawConnect = false;
  bool sawInformation = false;
  for (const SceneFrame& frame : frames) {
    const rapidjson::Document object = LayersObject(frame.pid, View(frame.info));
    if (!object.HasMember("netrom")) continue;
    const rapidjson::Value& netrom = object["netrom"];
    if (Str(netrom["opcode"]) == "ConReq") {
      sawConnect = true;
      EXPECT_EQ(Str(netrom["src"]), "DB0QWK");
      EXPECT_EQ(Str(netrom["dst"]), "DB0HAM");
      EXPECT_EQ(netrom["ttl"].GetUint(), 16u);
      EXPECT_EQ(netrom["circuit"]["index"].GetUint(), 3u);
      EXPECT_EQ(netrom["circuit"]["id"].GetUint(), 65u);
      EXPECT_EQ(netrom["window"].GetUint(), 4u);
      EXPECT_EQ(Str(netrom["user"]), "DL2ABC");
      EXPECT_EQ(Str(netrom["user_node"]), "DB0QWK");
      EXPECT_TRUE(netrom["ns"].IsNull());
    }
    if (Str(netrom["opcode"]) == "Info" && netrom["more"].GetBool()) {
      sawInformation = true;
      EXPECT_EQ(netrom["ns"].GetUint(), 1u);
      EXPECT_EQ(netrom["nr"].GetUint(), 1u);
      EXPECT_FALSE(netrom["choke"].GetBool());
    }
  }
  EXPECT_TRUE(sawConnect);
  EXPECT_TRUE(sawInformation);
}

TEST(JsonLayers, PacsatFileBroadcastWithItsHeader) {
  const std::vector<SceneFrame> frames = FramesOf(AddPacsatBroadcast);
  bool sawFirst = false;
  int damaged = 0;
  for (const SceneFrame& frame : frames) {
    const rapidjson::Document object = LayersObject(frame.pid, View(frame.info));
    if (!object.HasMember("pacsat")) continue;
    const rapidjson::Value& pacsat = object["pacsat"];
    EXPECT_TRUE(pacsat["complete"].GetBool());
    damaged += !pacsat["crc_ok"].GetBool();
    if (pacsat["offset"].GetUint() != 0 || Str(pacsat["kind"]) != "file") continue;
    sawFirst = true;
    ASSERT_TRUE(pacsat.HasMember("header"));
    EXPECT_GT(pacsat["header"]["size"].GetInt(), 0);
    EXPECT_FALSE(Str(pacsat["header"]["title"]).empty());
  }
  EXPECT_TRUE(sawFirst);
  EXPECT_EQ(damaged, 1);  // the scene damages one piece's check bytes
}

TEST(JsonLayers, ALayerCutShortSaysSoWithWhatArrived) {
  const std::vector<SceneFrame> frames = FramesOf(AddIpTraffic);
  const std::vector<std::uint8_t> cut(frames[5].info.begin(), frames[5].info.begin() + 24);
  const rapidjson::Document object = LayersObject(frames[5].pid, View(cut));
  // The datagram ends before its total length: its header arrived, the datagram did not.
  EXPECT_FALSE(object["ip"]["complete"].GetBool());
  EXPECT_EQ(object["ip"]["src"].GetString(), std::string("44.130.1.1"));
  EXPECT_FALSE(object["udp"]["complete"].GetBool());
  EXPECT_EQ(object["udp"]["sport"].GetUint(), 53u);
  EXPECT_FALSE(object.HasMember("dns"));
  const rapidjson::Document shortIp =
      LayersObject(frames[5].pid, View(std::vector<std::uint8_t>(cut.begin(), cut.begin() + 10)));
  EXPECT_FALSE(shortIp["ip"]["complete"].GetBool());
  EXPECT_FALSE(shortIp["ip"].HasMember("src"));
}

TEST(JsonLayers, ADatagramOneByteShortIsNotComplete) {
  // The display shows [SPLIT]; the JSON says the same of the IP layer and of what it carries.
  const std::vector<SceneFrame> frames = FramesOf(AddIpTraffic);
  const std::vector<std::uint8_t>& whole = frames[4].info;  // a DNS query over UDP
  const rapidjson::Document full = LayersObject(frames[4].pid, View(whole));
  EXPECT_TRUE(full["ip"]["complete"].GetBool());
  EXPECT_TRUE(full["udp"]["complete"].GetBool());
  const rapidjson::Document cut =
      LayersObject(frames[4].pid, View(std::vector<std::uint8_t>(whole.begin(), whole.end() - 1)));
  EXPECT_FALSE(cut["ip"]["complete"].GetBool());
  EXPECT_FALSE(cut["udp"]["complete"].GetBool());
  EXPECT_EQ(cut["udp"]["len"].GetUint(), full["udp"]["len"].GetUint()) << "the header arrived";
}

TEST(JsonLayers, AnIcmpErrorCarriesTheReturnedDatagramAsLayers) {
  const Ipv4Address near = {44, 130, 1, 1};
  const Ipv4Address far = {44, 130, 9, 9};
  const PacketBytes probe =
      Ipv4Datagram({.source = near, .destination = far, .protocol = kIpProtocolUdp, .id = 7},
                   PacketView(demo::UdpDatagram(near, far, 1025, 33434, PacketView(PacketBytes(20, 0)))));
  const PacketBytes error = Ipv4Datagram({.source = far, .destination = near, .protocol = kIpProtocolIcmp},
                                         PacketView(IcmpUnreachable(3, PacketView(probe))));
  const rapidjson::Document object = LayersObject(0xCC, PacketView(error));
  ASSERT_TRUE(object.HasMember("icmp"));
  const rapidjson::Value& icmp = object["icmp"];
  EXPECT_TRUE(icmp["complete"].GetBool());
  EXPECT_EQ(icmp["type"].GetUint(), 3u);
  ASSERT_TRUE(icmp.HasMember("ip"));
  EXPECT_EQ(Str(icmp["ip"]["src"]), "44.130.1.1");
  EXPECT_EQ(Str(icmp["ip"]["dst"]), "44.130.9.9");
  EXPECT_EQ(icmp["ip"]["id"].GetUint(), 7u);
  EXPECT_FALSE(icmp["ip"]["complete"].GetBool()) << "only its start is returned";
  ASSERT_TRUE(icmp.HasMember("udp"));
  EXPECT_EQ(icmp["udp"]["sport"].GetUint(), 1025u);
  EXPECT_EQ(icmp["udp"]["dport"].GetUint(), 33434u);
  // The outer layers are the error's own.
  EXPECT_EQ(Str(object["ip"]["src"]), "44.130.9.9");
  EXPECT_FALSE(object.HasMember("udp"));
}

TEST(JsonLayers, ANetRomProtocolExtensionCarriesItsIpDatagram) {
  // Family 0x0C: the datagram follows the 20 bytes of network and transport header.
  const Ipv4Address a = {44, 130, 1, 1};
  const Ipv4Address b = {44, 130, 2, 2};
  const PacketBytes datagram = Ipv4Datagram(
      {.source = a, .destination = b}, PacketView(demo::UdpDatagram(a, b, 1024, 53, PacketView(PacketBytes(4, 'x')))));
  PacketBytes packet = Ax25AddressField("DB0AAA");
  const PacketBytes destination = Ax25AddressField("DB0BBB");
  packet.insert(packet.end(), destination.begin(), destination.end());
  packet.insert(packet.end(), {7, 0x0C, 0x0C, 0, 0, 0x00});
  packet.insert(packet.end(), datagram.begin(), datagram.end());
  const rapidjson::Document object = LayersObject(0xCF, PacketView(packet));
  ASSERT_TRUE(object.HasMember("netrom"));
  EXPECT_EQ(object["netrom"]["family"].GetUint(), 12u);
  ASSERT_TRUE(object.HasMember("ip"));
  EXPECT_TRUE(object["ip"]["complete"].GetBool());
  EXPECT_EQ(Str(object["ip"]["dst"]), "44.130.2.2");
  EXPECT_EQ(object["udp"]["dport"].GetUint(), 53u);
}

}  // namespace
}  // namespace qw
