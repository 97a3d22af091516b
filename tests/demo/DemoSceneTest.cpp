// The IP, ARP and NET/ROM traffic of the demo scene: every frame is a valid AX.25
// frame of at most 256 information bytes, the IP packets carry correct lengths and
// checksums, and played through the frame pipeline on a memory console, as the demo
// source hands the scene on, every protocol shows decoded, without a note of missing
// bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ax25/RawFrame.h"
#include "decode/FrameRecord.h"
#include "demo/DemoPackets.h"
#include "demo/DemoScene.h"
#include "link/FramePipeline.h"
#include "link/PidCounters.h"
#include "link/ReplayRecorder.h"
#include "platform/Cp850.h"
#include "settings/Settings.h"
#include "testsupport/LocalReception.h"
#include "testsupport/MemoryConsole.h"
#include "testsupport/PipelineRig.h"
#include "testsupport/RecordingSpeaker.h"
#include "ui/ExitRequest.h"
#include "ui/MonitorLock.h"

namespace qw {
namespace {

using namespace demo;

constexpr LocalTime kReceived{2026, 12, 24, 19, 30, 0};

// The IP, ARP and NET/ROM parts of the scene.
DemoScript NetworkTraffic() {
  DemoScript script;
  AddIpTraffic(script);
  AddNetRomTraffic(script);
  return script;
}

std::vector<FrameRecord> RecordsOf(const DemoScript& script) {
  std::vector<FrameRecord> frames;
  for (const DemoScript::Entry& entry : script.Entries()) {
    FrameRecord frame;
    EXPECT_EQ(RawToFrameRecord(ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128, LocalReception(kReceived),
                               frame),
              Ax25DecodeResult::Ok);
    frames.push_back(frame);
  }
  return frames;
}

// The information fields of the frames with `pid`.
std::vector<PacketBytes> InfoFieldsWithPid(const DemoScript& scene, std::uint8_t pid) {
  std::vector<PacketBytes> fields;
  for (const DemoScript::Entry& entry : scene.Entries()) {
    Ax25Frame frame;
    if (DecodeAx25Frame(ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128, frame) != Ax25DecodeResult::Ok ||
        frame.pid != pid)
      continue;
    fields.emplace_back(frame.info.data(), frame.info.data() + frame.info.size());
  }
  return fields;
}

TEST(DemoSceneFrames, FitTheMonitorBuffers) {
  const DemoScript scene = NetworkTraffic();
  ASSERT_FALSE(scene.Entries().empty());
  for (const DemoScript::Entry& entry : scene.Entries()) {
    EXPECT_LE(entry.raw.size(), FrameRecord{}.raw.size());
    // No frame is longer than the 256 information bytes a TNC sends.
    Ax25Frame frame;
    ASSERT_EQ(DecodeAx25Frame(ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128, frame),
              Ax25DecodeResult::Ok);
    EXPECT_LE(frame.info.size(), 256u);
  }
}

// Every datagram: the header checksum, the total length, and the checksum of the ICMP
// message or of the UDP or TCP segment with its pseudo header.
TEST(DemoSceneFrames, IpDatagramsHaveCorrectLengthsAndChecksums) {
  const std::vector<PacketBytes> datagrams = InfoFieldsWithPid(NetworkTraffic(), 0xCC);
  ASSERT_GE(datagrams.size(), 10u);
  int tcp = 0;
  int udp = 0;
  int icmp = 0;
  for (const PacketBytes& d : datagrams) {
    const ByteView datagram = PacketView(d);
    ASSERT_GE(datagram.size(), 20u);
    const std::size_t headerLength = (datagram[0] & 0x0Fu) * 4u;
    EXPECT_EQ(datagram[0] >> 4, 4);
    EXPECT_EQ(InternetChecksum(datagram.First(headerLength)), 0) << "header checksum";
    EXPECT_EQ(datagram.Be16(2), datagram.size()) << "total length";

    const ByteView payload = datagram.Sub(headerLength);
    const std::uint8_t protocol = datagram[9];
    if (protocol == kIpProtocolIcmp) {
      ++icmp;
      EXPECT_EQ(InternetChecksum(payload), 0) << "ICMP checksum";
      continue;
    }
    ASSERT_TRUE(protocol == kIpProtocolTcp || protocol == kIpProtocolUdp) << int{protocol};
    (protocol == kIpProtocolTcp ? tcp : udp)++;
    if (protocol == kIpProtocolUdp) {
      EXPECT_EQ(payload.Be16(4), payload.size()) << "UDP length";
    }
    PacketBytes pseudo(datagram.data() + 12, datagram.data() + 20);
    pseudo.insert(pseudo.end(), {0, protocol, static_cast<std::uint8_t>(payload.size() >> 8),
                                 static_cast<std::uint8_t>(payload.size())});
    pseudo.insert(pseudo.end(), payload.data(), payload.data() + payload.size());
    EXPECT_EQ(InternetChecksum(PacketView(pseudo)), 0) << "checksum over the pseudo header, protocol " << int{protocol};
  }
  EXPECT_GE(tcp, 10);
  EXPECT_GE(udp, 3);
  EXPECT_GE(icmp, 3);
}

// Plays frames through the frame pipeline as the demo source hands them on.
class DemoScenePlayTest : public ::testing::Test, protected test::PipelineRig {
 protected:
  // The monitor's lines, as line mode prints them.
  std::vector<std::string> Play(const DemoScript& script) {
    for (FrameRecord& frame : RecordsOf(script)) pipeline.ProcessFrame(frame);
    return console.MonitorLines();
  }
};

TEST_F(DemoScenePlayTest, EveryProtocolShowsDecodedInTheScenesOrder) {
  struct Expected {
    const char* protocol;
    std::string_view line;
  };
  const Expected expected[] = {
      {"ARP", "░░AX25░DL1QW»QST UI^ ARP  19:30:00 Len:30"_cp},
      {"ARP", "░ARP░  HW: AX25 Prot:204  Opcode:request"_cp},
      {"ARP", " [44.130.1.10], DL1QW "},
      {"ARP", "░ARP░  HW: AX25 Prot:204  Opcode:reply"_cp},
      {"ARP", " [44.130.1.1], DB0QWK"},
      {"ICMP", "░░IP░░░[44.130.1.10]»[44.130.1.1] totLen:84 ttl:64"_cp},
      {"ICMP", "░░ICMP░Echo request (ping) id:0001 seq:0001"_cp},
      {"ICMP", "20 21 22 23 24 25 26 27   28 29 2A 2B 2C 2D 2E 2F    !\"#$%&' ()*+,-./"},
      {"ICMP", "░░ICMP░Echo Reply (ping-reply) id:0001 seq:0001"_cp},
      {"DNS", "░░UDP░░Ports:1024»53 Len:45"_cp},
      {"DNS", "░░DNS░░ Id:2069 -  opcode=0 rc=0 query  recurs.desir."_cp},
      {"DNS", "-Question: www.db0qwk.ampr.org. -  qtyp=1 qclass=1"},
      {"DNS", "░░DNS░░ Id:2069 -  opcode=0 rc=0 response  recurs.desir. recurs.avail. Autho."_cp},
      {"DNS", "1 Frage(n), 2 RR-Antworte(n), 1 AuthRR, 1 AddRR "},
      {"DNS", "-AnswerRR: www.db0qwk.ampr.org. -  qtyp=5 qclass=1  Alias: db0qwk.ampr.org."},
      {"DNS", "-AnswerRR: db0qwk.ampr.org. -  qtyp=1 qclass=1  IP-Adresse: 44..."},
      {"DNS", "-AnswerRR: db0qwk.ampr.org. -  qtyp=2 qclass=1  Namserver: ns.db0qwk.ampr.org."},
      {"DNS", "-AnswerRR: ns.db0qwk.ampr.org. -  qtyp=1 qclass=1  IP-Adresse: 44..."},
      {"ICMP", "░░ICMP░Port unreachable, dropped datagram was (part):"_cp},
      {"ICMP", "░░IP░░░[44.130.1.10]»[44.130.1.23] totLen:40 ttl:1 [SPLIT]"_cp},
      {"ICMP", "░░UDP░░Ports:1025»33434 Len:20"_cp},
      {"telnet", "░░AX25░DL1QW»DB0QWK I00^ IP  19:30:00 Len:44"_cp},
      {"telnet", "░░IP░░░[44.130.1.10]»[44.130.1.1] totLen:44 ttl:64 Prio:0 minDelay"_cp},
      {"telnet", "░░TCP░░Ports:1026»23 TcpLen:24 seq:0003E800 SYN Wind.:0800"_cp},
      {"telnet", "░░Options░02 04 00 D8   ...Ï"_cp},
      {"telnet", "░░TCP░░Ports:23»1026 TcpLen:24 seq:7A3C0000 ack:0003E801 SYN Wind.:0400"_cp},
      {"telnet", "░░TCP░░Ports:1026»23 seq:0003E801 ack:7A3C0001 Wind.:0800"_cp},
      {"telnet", "DB0QWK TCP/IP-Gateway (Quelwick-Demo)■J■J"_cp},
      {"telnet", "░░TelNet░░dl1qw■J"_cp},
      {"telnet", "░░TCP░░Ports:23»1026 seq:7A3C0070 ack:0003E80D FIN PSH Wind.:0400"_cp},
      {"telnet", "░░TCP░░Ports:23»1026 seq:7A3C007F ack:0003E80E Wind.:0400"_cp},
      {"convers", "░░ppConvers░░<0:DK2HH> Moin aus Hamburg! Wer ist heute abend noch QRV?"_cp},
      {"convers", "░░ppConvers░░<0:DL1QW> Ich, bis gleich auf 70 cm. 73"_cp},
      {"NODES", "░░AX25░DB0QWK»NODES UI^ NetROM  19:30:00 Len:70"_cp},
      {"NODES", "░░NODES░░░ QWK   "_cp},
      {"NODES", " HAM   :DB0HAM    v.DB0HAM    ═> 192  KIEL  :DB0KI     v.DB0HAM    ═> 151 "_cp},
      {"NODES", " LUEB  :DB0LUE    v.DB0HAM    ═> 144 "_cp},
      {"NODES", " LUEB  :DB0LUE    v.DB0LUE    ═> 184  BREMEN:DB0HB-7   v.DB0KI     ═> 121 "_cp},
      {"NET/ROM", "░░Net/ROM░DB0QWK » L3RTT  <Info>   ttl:2 Ind:0 ID:0 R:0 S:0"_cp},
      {"NET/ROM", "░░LaufzeitMessung░░L3RTT:     4711     0 LEVEL3_V2.1 QWK $M60 $N■"_cp},
      {"NET/ROM", "░░Net/ROM░DB0QWK » DB0HAM <ConReq>   ttl:16"_cp},
      {"NET/ROM", " DB0QWK»DL2ABC L4-Größe:4  Ind:3 ID:65"_cp},
      {"NET/ROM", "░░Net/ROM░DB0HAM » DB0QWK <ConAck>   ttl:16 L4-Größe:4  Deine Ind:3 ID:65 Meine Ind:1 ID:18"_cp},
      {"NET/ROM", "░░Net/ROM░DB0HAM » DB0QWK <Info>   ttl:16 Ind:3 ID:65 R:0 S:0"_cp},
      {"NET/ROM", "HAM:DB0HAM} Willkommen am Knoten Hamburg. Befehle: C N R U I B■"_cp},
      {"NET/ROM", "░░Net/ROM░DB0HAM » DB0QWK <Info>  [More]  ttl:16 Ind:3 ID:65 R:1 S:1"_cp},
      {"NET/ROM", "░░Net/ROM░DB0QWK » DB0HAM <InfAck>   ttl:16 Ind:1 ID:18 R:3"_cp},
      {"NET/ROM", "░░Net/ROM░DB0QWK » DB0HAM <DisReq>   ttl:16 Ind:1 ID:18"_cp},
      {"NET/ROM", "░░Net/ROM░DB0HAM » DB0QWK <DisAck>   ttl:16 Ind:3 ID:65"_cp},
  };
  const std::vector<std::string> lines = Play(BuildDemoScene());
  std::size_t at = 0;
  for (const Expected& e : expected) {
    std::size_t found = at;
    while (found < lines.size() && lines[found] != e.line) ++found;
    ASSERT_LT(found, lines.size()) << e.protocol << ": not shown after line " << at << ": " << e.line;
    at = found + 1;
  }
}

// The IP, ARP and NET/ROM traffic is whole: nothing in it is marked as missing. (Other
// parts of the scene show damaged frames on purpose.)
TEST_F(DemoScenePlayTest, NoPacketIsShownAsCutShort) {
  const std::vector<std::string> lines = Play(NetworkTraffic());
  ASSERT_GT(lines.size(), 100u);
  for (std::string_view note : {" (Kopf ist nicht komplett)"_cp, " (Rest fehlt)"_cp, "<fehlt>"_cp}) {
    for (const std::string& line : lines) EXPECT_EQ(line.find(note), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace qw
