// Frames of the kinds real stations send that the decoders once showed wrong, built from
// the published layouts, through the real monitor (a capture as its source, line mode),
// with the lines it must show.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "checksum/Crc16.h"
#include "testsupport/CaptureFile.h"
#include "testsupport/Process.h"
#include "testsupport/RawAx25Frame.h"
#include "testsupport/TempDir.h"

namespace qw::test {
namespace {

std::string Quelwick() { return BinDir() + "/quelwick"; }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// One PACSAT file header item: number (little-endian), length, data.
Bytes Item(std::uint16_t number, std::string_view data) {
  return Cat({{static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
               static_cast<std::uint8_t>(data.size())},
              Text(data)});
}

// A directory broadcast: flags, file ID, offset in the header, t_old, t_new, the piece,
// the CRC-16 check bytes high byte first.
Bytes Directory(std::uint8_t flags, std::uint32_t fileId, std::uint32_t offset, const Bytes& piece) {
  Bytes frame = Cat({{flags}, Le32(fileId), Le32(offset), Le32(1547133950), Le32(1547142272), piece});
  const std::uint16_t crc = Crc16(0, frame.data(), static_cast<std::uint16_t>(frame.size()));
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  frame.push_back(static_cast<std::uint8_t>(crc));
  return frame;
}

// A 7-byte address field inside NET/ROM: the characters shifted left, the SSID byte.
Bytes Address(std::string_view call, std::uint8_t ssid) {
  Bytes field;
  for (std::size_t i = 0; i < 6; ++i)
    field.push_back(static_cast<std::uint8_t>((i < call.size() ? call[i] : ' ') << 1));
  field.push_back(static_cast<std::uint8_t>(0x60 | ssid << 1));
  return field;
}

// NET/ROM network and transport header from KA2DEW-2 to KB2SCS-1, ttl 25.
Bytes NetRom(std::uint8_t index, std::uint8_t id, std::uint8_t tx, std::uint8_t rx, std::uint8_t opcode) {
  return Cat({Address("KA2DEW", 2), Address("KB2SCS", 1), {25, index, id, tx, rx, opcode}});
}

std::string Info(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// HH:MM:SS of a time in seconds since 1970, in local time, as the monitor shows it.
std::string LocalTimeOfDay(std::time_t seconds) {
  std::tm parts{};
  localtime_r(&seconds, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &parts);
  return text;
}

// The monitor's line-mode output for a capture of `frames`; `settings` is the start of
// Moni.Ini when not empty.
std::string MonitorCapture(const std::vector<Bytes>& frames, const std::string& settings = "") {
  TempDir work;
  WriteAx25Capture(work / "in.pcap", frames);
  if (!settings.empty()) {
    EXPECT_TRUE(WriteFileBytes(work / "Moni.Ini", settings));
  }
  ProcessResult run = RunProcess({{Quelwick(), "--source", "pcap:" + work / "in.pcap"}, work.Path(), {}, ""});
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return run.output;
}

// The frame objects `--json-out -` writes for a capture of `frames` (one a line).
std::vector<rapidjson::Document> JsonOfCapture(const std::vector<Bytes>& frames) {
  TempDir work;
  WriteAx25Capture(work / "in.pcap", frames);
  ProcessResult run =
      RunProcess({{Quelwick(), "--source", "pcap:" + work / "in.pcap", "--json-out", "-"}, work.Path(), {}, ""});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  std::vector<rapidjson::Document> objects;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    rapidjson::Document object;
    object.Parse(line.c_str());
    EXPECT_FALSE(object.HasParseError()) << line;
    if (object.IsObject() && object.HasMember("raw")) objects.push_back(std::move(object));
  }
  return objects;
}

void ExpectLines(const std::string& output, const std::vector<std::string>& lines) {
  std::string block;
  for (const std::string& line : lines) block += line + "\n";
  EXPECT_NE(output.find(block), std::string::npos) << "expected\n" << block << "in\n" << output;
}

const Bytes kFileHeader = Cat({{0xAA, 0x55},
                               Item(0x01, std::string_view("\x1A\x16\x00\x00", 4)),
                               Item(0x04, std::string_view("\xF0\x01\x00\x00", 4)),
                               Item(0x0B, std::string_view("\x5A\x00", 2)),
                               Item(0x14, "ALL"),
                               Item(0x10, "W2XYZ"),
                               Item(0x22, "Keps"),
                               {0, 0, 0}});

TEST(RealTraffic, DirectoryBroadcastsShowTheirOwnFieldsTimesAndTheHeaderSummary) {
  const std::string output = MonitorCapture(
      {RawFrame("PFS3-11", "QST-1", {}, Info(Directory(0x20, 0x161A, 0, kFileHeader)), Ax25FrameType::UI, 0xBD),
       RawFrame("PFS3-11", "QST-1", {}, Info(Directory(0x60, 0x161A, 236, Text("end"))), Ax25FrameType::UI, 0xBD)});
  EXPECT_NE(output.find("░░AX25░PFS3-11»QST-1 UI^  Typ:189  "), std::string::npos);
  ExpectLines(output, {"░░BC-Dir░Ver.0 ID:0000161A offset:0 Len:" + std::to_string(kFileHeader.size()) + "  LAST",
                       " t_old:10.01.2019 15:25:50 t_new:10.01.2019 17:44:32",
                       "░░DateiInfo░░ ID:0000161A Länge:90/496  ALL @   W2XYZ  $■J", "  \"Keps\""});
  ExpectLines(output, {"░░BC-Dir░Ver.0 ID:0000161A offset:236 Len:3  LAST  NEUESTE",
                       " t_old:10.01.2019 15:25:50 t_new:10.01.2019 17:44:32", "end"});
  EXPECT_EQ(output.find("Typ:236"), std::string::npos) << "no longer read as a file broadcast";
}

TEST(RealTraffic, DirectoryEntriesShowTheFileNameAndTimes) {
  // A directory entry of a satellite's server: a name, a creation and an upload time, no
  // message items.
  const Bytes header = Cat({{0xAA, 0x55},
                            Item(0x01, std::string_view("\xD3\x14\x00\x00", 4)),
                            Item(0x02, "WOD14D3 "),
                            Item(0x03, "bin"),
                            Item(0x05, Info(Le32(1547133950))),
                            Item(0x0B, std::string_view("\x50\x00", 2)),
                            Item(0x12, Info(Le32(1547142272))),
                            {0, 0, 0}});
  const Bytes entry =
      RawFrame("PFS3-11", "QST-1", {}, Info(Directory(0x20, 0x14D3, 0, header)), Ax25FrameType::UI, 0xBD);
  const Bytes binaryPiece =
      RawFrame("PFS3-11", "QST-1", {}, Info(Directory(0x20, 0x14D3, 80, {0, 0, 0})), Ax25FrameType::UI, 0xBD);
  const std::string output = MonitorCapture({entry, binaryPiece});
  ExpectLines(output, {"  \"\"", "  Datei:WOD14D3.bin  erstellt:10.01.2019 15:25:50  hochgeladen:10.01.2019 17:44:32"});
  ExpectLines(output, {" t_old:10.01.2019 15:25:50 t_new:10.01.2019 17:44:32", "00 00 00   ..."});

  const std::vector<rapidjson::Document> json = JsonOfCapture({entry});
  ASSERT_EQ(json.size(), 1u);
  const rapidjson::Value& file = json[0]["pacsat"]["header"];
  EXPECT_STREQ(file["name"].GetString(), "WOD14D3");
  EXPECT_STREQ(file["ext"].GetString(), "bin");
  EXPECT_EQ(file["created"].GetInt(), 1547133950);
  EXPECT_EQ(file["uploaded"].GetInt(), 1547142272);
  EXPECT_TRUE(file["modified"].IsNull());
}

TEST(RealTraffic, NodesShowTheBestNeighbourInFull) {
  const Bytes nodes = Cat({{0xFF},
                           Text("TARPN "),
                           Address("KB2SCS", 1),
                           Text("SCSNOD"),
                           Address("KA2DEW", 2),
                           {192},
                           Address("N2IRZ", 4),
                           Text("IRZNOD"),
                           Address("KA2DEW", 12),
                           {150}});
  const std::string output = MonitorCapture({RawFrame("KA2DEW-2", "NODES", {}, Info(nodes), Ax25FrameType::UI, 0xCF)});
  ExpectLines(output,
              {"░░NODES░░░ TARPN ", " SCSNOD:KB2SCS-1  v.KA2DEW-2  ═> 192  IRZNOD:N2IRZ-4   v.KA2DEW-12 ═> 150 "});
}

TEST(RealTraffic, AnInp3FrameIsNoNodesBroadcast) {
  // An INP3 routing information frame as a node logged it (IR3EA-2 645/2 'LIN3EA'): 0xFF
  // starts it as it starts NODES, but it comes in an I frame.
  const Bytes inp3 = {0xff, 0x92, 0xa4, 0x66, 0x8a, 0x82, 0x40, 0x64, 0x02, 0x02,
                      0x85, 0x08, 0x00, 0x4c, 0x49, 0x4e, 0x33, 0x45, 0x41, 0x00};
  const Bytes frame = RawFrame("IR3UHU-2", "IW2OHX-14", {}, Info(inp3), Ax25FrameType::I, 0xCF);
  const std::string output = MonitorCapture({frame});
  EXPECT_EQ(output.find("NODES"), std::string::npos) << output;
  EXPECT_NE(output.find("░░Net/ROM░"), std::string::npos) << output;
  const std::vector<rapidjson::Document> json = JsonOfCapture({frame});
  ASSERT_EQ(json.size(), 1u);
  EXPECT_FALSE(json[0].HasMember("nodes"));
  EXPECT_TRUE(json[0].HasMember("netrom"));
}

TEST(RealTraffic, NetRomAppendedBytesAreDumpedAndTheConnectAcknowledgeNamesBothCircuits) {
  const Bytes request = Cat({NetRom(3, 4, 0, 0, 0x01), {4}, Address("W2ABC", 0), Address("KA2DEW", 2), {0xB4, 0x00}});
  const Bytes ack = Cat({NetRom(3, 4, 9, 10, 0x02), {4, 0x47}});
  const Bytes infoAck = Cat({NetRom(9, 10, 0, 1, 0x06), {0x40}});
  const std::string output =
      MonitorCapture({RawFrame("KA2DEW-2", "KB2SCS-1", {}, Info(request), Ax25FrameType::I, 0xCF),
                      RawFrame("KB2SCS-1", "KA2DEW-2", {}, Info(ack), Ax25FrameType::I, 0xCF),
                      RawFrame("KA2DEW-2", "KB2SCS-1", {}, Info(infoAck), Ax25FrameType::I, 0xCF)});
  ExpectLines(output, {"░░Net/ROM░KA2DEW-2 » KB2SCS-1 <ConReq>   ttl:25", " KA2DEW-2»W2ABC  L4-Größe:4  Ind:3 ID:4",
                       "B4 00   ┤."});
  ExpectLines(output, {"B4 00   ┤.", " BPQ-Timeout:180 s"});
  // The JSON names the two calls and the timeout.
  const std::vector<rapidjson::Document> json =
      JsonOfCapture({RawFrame("KA2DEW-2", "KB2SCS-1", {}, Info(request), Ax25FrameType::I, 0xCF)});
  ASSERT_EQ(json.size(), 1u);
  const rapidjson::Value& netrom = json[0]["netrom"];
  EXPECT_STREQ(netrom["node"].GetString(), "KA2DEW-2");
  EXPECT_STREQ(netrom["user"].GetString(), "W2ABC");
  EXPECT_EQ(netrom["timeout"].GetUint(), 180u);
  ExpectLines(output, {"░░Net/ROM░KA2DEW-2 » KB2SCS-1 <ConAck>   ttl:25 L4-Größe:4  Deine Ind:3 ID:4 Meine Ind:9 ID:10",
                       "47   G"});
  ExpectLines(output, {"░░Net/ROM░KA2DEW-2 » KB2SCS-1 <InfAck>   ttl:25 Ind:9 ID:10 R:1", "40   @"});
}

TEST(RealTraffic, MalformedFramesShowTheirReasonLengthAndBytesWithShowBad) {
  // A satellite's frame whose destination is not shifted, a fragment of an address, and a
  // callsign padded with NUL as a satellite's stack sends it (a frame: NUL pads as a blank).
  Bytes unshifted = RawFrame("PFS3-11", "QST-1", {}, "x");
  for (std::size_t i = 0; i < 6; ++i) unshifted[i] = static_cast<std::uint8_t>(unshifted[i] >> 1);
  Bytes padded = RawFrame("DL1AB", "QST", {}, "y");
  padded[5] = 0;
  const Bytes fragment = {0x88, 0x98, 0x62};
  const std::vector<Bytes> frames = {unshifted, padded, fragment, RawFrame("DL1ABC", "QST", {}, "fine")};

  const std::string shown = MonitorCapture(frames, "ShowBad=true\r\n");
  // Each line tells the time of its record as a frame's header line does (the capture
  // has one record a second from 1700000000 on).
  ExpectLines(shown, {"░░Fehlerrahmen░ Rufzeichen ungültig  " + LocalTimeOfDay(1700000000) + " Len:17",
                      "51 53 54 20 20 20 E2 A0   8C A6 66 40 40 77 03 F0   QST   Ôá îªf@@w.-", "78   x"});
  ExpectLines(shown, {"░░Fehlerrahmen░ zu kurz  " + LocalTimeOfDay(1700000002) + " Len:3", "88 98 62   êÿb"});
  EXPECT_NE(shown.find("░░AX25░DL1AB»QST UI^ Text"), std::string::npos);
  EXPECT_NE(shown.find("░░AX25░DL1ABC»QST UI^ Text"), std::string::npos);
  EXPECT_NE(shown.find(" Quelle: 2 fehlerhafte Rahmen ausgelassen\n"), std::string::npos);

  const std::string counted = MonitorCapture(frames);
  EXPECT_EQ(counted.find("Fehlerrahmen"), std::string::npos) << "ShowBad is off by default";
  EXPECT_NE(counted.find(" Quelle: 2 fehlerhafte Rahmen ausgelassen\n"), std::string::npos);
}

// A cubesat's telemetry beacon: the source LU7AA padded with NUL, both reserved bits of
// both SSID bytes clear.
Bytes CubesatBeacon() {
  const Bytes telemetry = {0x03, 0x47, 0x26, 0x00, 0x00, 0x33, 0x00, 0x02, 0x00, 0x32, 0x00, 0xa9, 0x0d, 0x78,
                           0x0f, 0x19, 0x4c, 0xb3, 0x00, 0x01, 0x7e, 0x00, 0x00, 0x05, 0x00, 0x9c, 0xff, 0x10,
                           0x27, 0x00, 0x00, 0x04, 0x01, 0xe8, 0x03, 0x00, 0x64, 0x00, 0x00, 0x00, 0x11};
  Bytes frame = RawFrame("LU7AA", "CQ", {}, Info(telemetry));
  frame[6] &= 0x9F;  // destination SSID byte
  frame[12] = 0x00;  // the source's sixth character
  frame[13] &= 0x9F;
  return frame;
}

TEST(RealTraffic, SatelliteStacksAreNoDamaMasters) {
  const std::string plain = MonitorCapture({CubesatBeacon()});
  EXPECT_NE(plain.find("░░AX25░LU7AA»CQ UI^ Text  "), std::string::npos) << plain;
  EXPECT_EQ(plain.find("Reservebits"), std::string::npos) << "only with ShowBad";
  const std::string debugging = MonitorCapture({CubesatBeacon()}, "ShowBad=true\r\n");
  EXPECT_NE(debugging.find(" Len:41 [Reservebits nicht AX.25]\n"), std::string::npos) << debugging;

  // Its telemetry by the content rule: the mark, or with Binaer a dump.
  EXPECT_NE(MonitorCapture({CubesatBeacon()}, "TextTest=1\r\n").find(" Len:41 \"binär\"\n"), std::string::npos);
  ExpectLines(MonitorCapture({CubesatBeacon()}, "TextTest=1\r\nBinaer=true\r\n"),
              {"03 47 26 00 00 33 00 02   00 32 00 A9 0D 78 0F 19   .G&..3.. .2.®.x.."});

  const std::vector<rapidjson::Document> json = JsonOfCapture({CubesatBeacon()});
  ASSERT_EQ(json.size(), 1u);
  EXPECT_STREQ(json[0]["src"].GetString(), "LU7AA");
  EXPECT_FALSE(json[0]["dama"].GetBool());
  EXPECT_TRUE(json[0]["reserved_bits_off"].GetBool());
}

TEST(RealTraffic, AFieldOver500BytesTellsItsLengthAndTheCut) {
  // 547 bytes on the air: two addresses, control, PID and 531 information bytes.
  std::string info;
  for (int i = 0; i < 531; ++i) info += i % 10 == 9 ? ' ' : static_cast<char>('A' + i % 26);
  const Bytes frame = RawFrame("DL1ABC", "QST", {}, info);
  ASSERT_EQ(frame.size(), 547u);
  const std::string output = MonitorCapture({frame});
  EXPECT_NE(output.find(" Len:531\n"), std::string::npos) << output;
  // The display keeps 500 bytes (line mode writes them as one line).
  EXPECT_NE(output.find(" Len:531\n" + info.substr(0, 500) + " [...31 Bytes mehr]\n"), std::string::npos) << output;

  const std::vector<rapidjson::Document> json = JsonOfCapture({frame});
  ASSERT_EQ(json.size(), 1u);
  EXPECT_EQ(json[0]["len"].GetUint(), 531u);
  EXPECT_EQ(json[0]["info"].GetStringLength(), 2u * 531);
  EXPECT_EQ(std::string(json[0]["text"].GetString()), info);
}

TEST(RealTraffic, KissCommandFramesOfAHostsStreamAreCountedAtTheEnd) {
  TempDir work;
  const Bytes beacon = RawFrame("DL1ABC", "QST", {}, "hello world");
  Bytes kissBeacon = {0x00};
  kissBeacon.insert(kissBeacon.end(), beacon.begin(), beacon.end());
  WriteAx25Capture(work / "in.pcap", {{0x01, 30}, {0x02, 63}, {0x03, 10}, kissBeacon}, 202);
  ProcessResult run = RunProcess({{Quelwick(), "--source", "pcap:" + work / "in.pcap"}, work.Path(), {}, ""});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.output.find("hello world"), std::string::npos);
  EXPECT_NE(run.output.find(" Quelle: 3 KISS-Befehlsrahmen (TXDELAY, P, SLOTTIME ...) übergangen\n"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("fehlerhaft"), std::string::npos);
}

TEST(RealTraffic, FlexNetLinkFramesAreDecodedForTheJsonAndShownAsBefore) {
  // An (X)Net node's keep-alive and routing records on its link to a neighbour.
  const std::string keepAlive = "2" + std::string(240, ' ');
  const std::string records = "3DB0TOD0=23 DB0HRO0923 DK0MAV00?412 \r";
  const std::vector<Bytes> frames = {RawFrame("DB0TOD", "DB0HRO", {}, keepAlive, Ax25FrameType::I, 0xCE),
                                     RawFrame("DB0TOD", "DB0HRO", {}, records, Ax25FrameType::I, 0xCE)};
  const std::string output = MonitorCapture(frames);
  ExpectLines(output, {keepAlive});
  ExpectLines(output, {"3DB0TOD0=23 DB0HRO0923 DK0MAV00?412 ■"});

  const std::vector<rapidjson::Document> json = JsonOfCapture(frames);
  ASSERT_EQ(json.size(), 2u);
  const rapidjson::Value& alive = json[0]["flexnet"];
  EXPECT_STREQ(alive["type"].GetString(), "keepalive");
  EXPECT_TRUE(alive["complete"].GetBool());
  EXPECT_EQ(alive["len"].GetUint(), 241u);
  const rapidjson::Value& routes = json[1]["flexnet"];
  EXPECT_STREQ(routes["type"].GetString(), "routes");
  ASSERT_EQ(routes["routes"].Size(), 3u);
  EXPECT_STREQ(routes["routes"][0]["call"].GetString(), "DB0TOD");
  EXPECT_EQ(routes["routes"][0]["ssid_high"].GetUint(), 13u);
  EXPECT_EQ(routes["routes"][0]["cost"].GetUint(), 23u);
  EXPECT_EQ(routes["routes"][1]["ssid_high"].GetUint(), 9u);
  EXPECT_TRUE(routes["routes"][2]["indirect"].GetBool());
  EXPECT_EQ(routes["routes"][2]["cost"].GetUint(), 412u);
}

}  // namespace
}  // namespace qw::test
