// The frame objects, member by member, for every frame of the demo scene (I, S and U
// frames of connected sessions, UI beacons, IP, ARP, NET/ROM, NODES, PACSAT), checked
// against the AX.25 decoder's reading of the same raw bytes; the text member; frames
// heard by another receiver; and the malformed frame object.

#include "output/JsonFrame.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <set>
#include <string>
#include <utility>

#include "ax25/Ax25Frame.h"
#include "ax25/RawFrame.h"
#include "decode/FrameLayers.h"
#include "demo/DemoScene.h"

namespace qw {
namespace {

// 2026-12-22 06:39:48.123 UTC
const ReceptionTime kTime = ReceptionTime(std::chrono::seconds(1797921588)) + std::chrono::milliseconds(123);

std::string Hex(ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

std::string Call(const Ax25Address& address) { return std::string(Ax25AddressText(address).View()); }

std::string Str(const rapidjson::Value& v) { return v.IsString() ? v.GetString() : "<not a string>"; }

rapidjson::Document Parse(std::string_view text) {
  rapidjson::Document document;
  document.Parse(text.data(), text.size());
  EXPECT_FALSE(document.HasParseError()) << text;
  return document;
}

TEST(JsonFrame, EveryFrameOfTheDemoSceneMemberByMember) {
  JsonFrameWriter writer("dl1qw-pi");
  const DemoScript scene = BuildDemoScene();
  std::set<std::string> typesSeen;
  std::set<std::string> layersSeen;
  for (const DemoScript::Entry& entry : scene.Entries()) {
    const ByteView raw(entry.raw.data(), entry.raw.size());
    Ax25Frame frame;
    ASSERT_EQ(DecodeAx25Frame(raw, entry.modulo128, frame), Ax25DecodeResult::Ok);
    FrameRecord record;
    ASSERT_EQ(RawToFrameRecord(raw, entry.modulo128, kTime, record), Ax25DecodeResult::Ok);
    FrameLayers layers;
    if (record.pid >= 0) DecodeLayers(static_cast<std::uint8_t>(record.pid), record.Info(), layers);
    const rapidjson::Document o = Parse(writer.Frame(record, layers));
    SCOPED_TRACE(Hex(raw));

    EXPECT_EQ(Str(o["type"]), "frame");
    EXPECT_EQ(Str(o["time"]), "2026-12-22T06:39:48.123Z");
    EXPECT_EQ(Str(o["source"]), "dl1qw-pi");
    EXPECT_EQ(o["port"].GetUint(), 1u);
    EXPECT_EQ(Str(o["raw"]), Hex(raw));
    EXPECT_EQ(Str(o["src"]), Call(frame.source));
    EXPECT_EQ(Str(o["dst"]), Call(frame.destination));
    ASSERT_EQ(o["via"].Size(), frame.digipeaterCount);
    for (std::size_t i = 0; i < frame.digipeaterCount; ++i) {
      EXPECT_EQ(Str(o["via"][static_cast<rapidjson::SizeType>(i)]["call"]), Call(frame.digipeaters[i]));
      EXPECT_EQ(o["via"][static_cast<rapidjson::SizeType>(i)]["repeated"].GetBool(), frame.digipeaters[i].flag);
    }
    const std::string type = Str(o["frame"]);
    typesSeen.insert(type);
    EXPECT_EQ(type, JsonFrameTypeName(frame.type));
    EXPECT_EQ(o["ctl"].GetUint(),
              entry.modulo128 && frame.Numbered()
                  ? 0u + raw[7 * (2 + frame.digipeaterCount)] + 256u * raw[7 * (2 + frame.digipeaterCount) + 1]
                  : 0u + raw[7 * (2 + frame.digipeaterCount)]);
    if (frame.type == Ax25FrameType::I) {
      EXPECT_EQ(o["ns"].GetUint(), frame.ns);
    } else {
      EXPECT_TRUE(o["ns"].IsNull());
    }
    if (frame.Numbered()) {
      EXPECT_EQ(o["nr"].GetUint(), frame.nr);
    } else {
      EXPECT_TRUE(o["nr"].IsNull());
    }
    EXPECT_EQ(o["pf"].GetBool(), frame.pollFinal);
    const Ax25Role role = frame.Role();
    EXPECT_EQ(o["cr"].IsNull(), role == Ax25Role::Unknown);
    if (role == Ax25Role::Command) {
      EXPECT_EQ(Str(o["cr"]), "command");
    }
    if (role == Ax25Role::Response) {
      EXPECT_EQ(Str(o["cr"]), "response");
    }
    EXPECT_EQ(o["modulo"].GetUint(), entry.modulo128 ? 128u : 8u);
    if (frame.HasPid()) {
      EXPECT_EQ(o["pid"].GetInt(), frame.pid);
    } else {
      EXPECT_TRUE(o["pid"].IsNull());
    }
    EXPECT_EQ(o["len"].GetUint(), frame.info.size());
    EXPECT_EQ(Str(o["info"]), Hex(frame.info));
    EXPECT_EQ(o.HasMember("text"), record.pid == 0xF0 && !frame.info.empty());
    for (const char* layer : {"segment", "arp", "netrom", "nodes", "pacsat", "ip", "icmp", "tcp", "udp", "dns", "aprs"})
      if (o.HasMember(layer)) layersSeen.insert(layer);
  }
  // The scene has frames of every kind.
  for (const char* type : {"I", "RR", "REJ", "UI", "SABM", "UA", "DISC"}) EXPECT_EQ(typesSeen.count(type), 1u) << type;
  for (const char* layer : {"arp", "netrom", "nodes", "pacsat", "ip", "icmp", "tcp", "udp", "dns"})
    EXPECT_EQ(layersSeen.count(layer), 1u) << layer;
}

TEST(JsonFrame, TextIsUtf8AsItIsAndOtherBytesAsCp850) {
  JsonFrameWriter writer("rx");
  FrameLayers none;
  FrameRecord record;
  record.pid = 0xF0;
  const std::string utf8 = "Grüße\r";
  record.SetInfo(ByteView(utf8));
  EXPECT_EQ(Str(Parse(writer.Frame(record, none))["text"]), "Grüße\r");
  const std::string cp850 =
      "Gr\x81\xE1"
      "e";  // ü and ß in CP850
  record.SetInfo(ByteView(cp850));
  const rapidjson::Document o = Parse(writer.Frame(record, none));
  EXPECT_EQ(Str(o["text"]), "Grüße");
  EXPECT_EQ(Str(o["info"]),
            "4772"
            "81e1"
            "65");
  EXPECT_FALSE(o.HasMember("raw"));  // a source without raw frames
}

TEST(JsonFrame, TimesWithinASecondAndAcrossIt) {
  JsonFrameWriter writer("rx");
  FrameRecord record;
  FrameLayers none;
  const std::pair<int, std::string> cases[] = {
      {0, "2026-12-22T06:39:48.123Z"},   {5, "2026-12-22T06:39:48.128Z"},    {877, "2026-12-22T06:39:49.000Z"},
      {878, "2026-12-22T06:39:49.001Z"}, {-124, "2026-12-22T06:39:47.999Z"}, {86400000, "2026-12-23T06:39:48.123Z"},
  };
  for (const auto& [offsetMs, text] : cases) {
    record.received = kTime + std::chrono::milliseconds(offsetMs);
    EXPECT_EQ(Str(Parse(writer.Frame(record, none))["time"]), text) << offsetMs;
  }
}

TEST(JsonFrame, AFrameHeardByAnotherReceiverKeepsItsName) {
  JsonFrameWriter writer("central");
  FrameRecord record;
  record.receiver = "site1";
  FrameLayers none;
  EXPECT_EQ(Str(Parse(writer.Frame(record, none))["source"]), "site1");
}

TEST(JsonFrame, APortWithANameHasItInPortName) {
  JsonFrameWriter writer("rx");
  FrameRecord record;
  record.port = 2;
  FrameLayers none;
  EXPECT_FALSE(Parse(writer.Frame(record, none)).HasMember("port_name"));
  record.portName = "70cm";
  const rapidjson::Document o = Parse(writer.Frame(record, none));
  EXPECT_EQ(o["port"].GetUint(), 2u);
  EXPECT_EQ(Str(o["port_name"]), "70cm");
  const std::uint8_t bytes[] = {0x88};
  const rapidjson::Document m = Parse(writer.Malformed(kTime, "zu kurz", ByteView(bytes, 1), 3, "hf"));
  EXPECT_EQ(m["port"].GetUint(), 3u);
  EXPECT_EQ(Str(m["port_name"]), "hf");
}

TEST(JsonFrame, MalformedFrameObject) {
  JsonFrameWriter writer("rx");
  const std::uint8_t bytes[] = {0x88, 0x98, 0x62};
  const rapidjson::Document o = Parse(writer.Malformed(kTime, "zu kurz", ByteView(bytes, sizeof bytes)));
  EXPECT_EQ(Str(o["type"]), "frame");
  EXPECT_EQ(Str(o["time"]), "2026-12-22T06:39:48.123Z");
  EXPECT_EQ(Str(o["source"]), "rx");
  EXPECT_EQ(Str(o["malformed"]), "zu kurz");
  EXPECT_EQ(Str(o["raw"]), "889862");
  EXPECT_FALSE(o.HasMember("src"));
}

}  // namespace
}  // namespace qw
