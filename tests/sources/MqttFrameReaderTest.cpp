// The MQTT source's reading of published frame objects: every frame of the demo scene
// comes back as the record it was published from, rebuilt from `raw` and, without it,
// from the members; anything that is no frame object is refused with its reason.

#include "sources/MqttFrameReader.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <string>

#include "ax25/RawFrame.h"
#include "decode/FrameLayers.h"
#include "demo/DemoScene.h"
#include "output/JsonFrame.h"
#include "platform/Cp850.h"

namespace qw {
namespace {

std::string S(std::string_view cp850) { return std::string(cp850); }

const ReceptionTime kTime = ReceptionTime(std::chrono::seconds(1797921588)) + std::chrono::milliseconds(123);

std::string WithoutRaw(std::string_view object) {
  rapidjson::Document document;
  document.Parse(object.data(), object.size());
  document.RemoveMember("raw");
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  document.Accept(writer);
  return buffer.GetString();
}

void ExpectSameFrame(const FrameRecord& sent, const FrameRecord& got) {
  EXPECT_EQ(got.Header().View(), sent.Header().View());
  EXPECT_EQ(got.Info().Chars(), sent.Info().Chars());
  EXPECT_EQ(got.Raw().Chars(), sent.Raw().Chars());
  EXPECT_EQ(got.received, sent.received);
  EXPECT_EQ(got.receiver.View(), "site1");
}

TEST(MqttFrameReader, EveryFrameOfTheSceneComesBackFromRawAndFromTheMembers) {
  JsonFrameWriter writer("site1");
  MqttFrameReader reader;
  const DemoScript scene = BuildDemoScene();
  for (const DemoScript::Entry& entry : scene.Entries()) {
    FrameRecord sent;
    ASSERT_EQ(RawToFrameRecord(ByteView(entry.raw.data(), entry.raw.size()), entry.modulo128, kTime, sent),
              Ax25DecodeResult::Ok);
    FrameLayers layers;
    const std::string object(writer.Frame(sent, layers));
    SCOPED_TRACE(object);
    FrameRecord got;
    std::string_view reason;
    ASSERT_TRUE(reader.Read(ByteView(object), got, reason)) << reason;
    ExpectSameFrame(sent, got);
    const std::string members = WithoutRaw(object);
    FrameRecord rebuilt;
    ASSERT_TRUE(reader.Read(ByteView(members), rebuilt, reason)) << reason;
    ExpectSameFrame(sent, rebuilt);
  }
}

struct BadCase {
  std::string object;
  std::string reason;
};

TEST(MqttFrameReader, WhatIsNoFrameObjectIsRefusedWithItsReason) {
  const std::string time = R"("time":"2026-12-22T06:39:48.123Z")";
  const std::string frame = R"({"type":"frame",)" + time;
  const BadCase cases[] = {
      {"no json at all", "kein JSON-Objekt"},
      {"[1,2]", "kein JSON-Objekt"},
      {R"({"type":"heard"})", "kein Rahmen"},
      {R"({"type":"frame","malformed":"zu kurz","raw":"8898"})", S("beim Empfänger fehlerhaft"_cp)},
      {R"({"type":"frame","time":"yesterday","raw":"00"})", "Zeit fehlerhaft"},
      {frame + R"(,"raw":"zz"})", "Hex in raw fehlerhaft"},
      {frame + R"(,"raw":"889"})", "Hex in raw fehlerhaft"},
      {frame + R"(,"raw":"889862"})", "zu kurz"},
      {frame + R"(,"src":"DL1ABC","dst":"not a call!","ctl":3})", "src oder dst fehlerhaft"},
      {frame + R"(,"src":"DL1ABC","dst":"CQ"})", "ctl fehlt"},
      {frame + R"(,"src":"DL1ABC","dst":"CQ","ctl":3,"pid":300,"info":""})", "pid fehlerhaft"},
      {frame + R"(,"src":"DL1ABC","dst":"CQ","ctl":3,"pid":240,"info":"4"})", "Hex in info fehlerhaft"},
      {frame + R"(,"src":"A","dst":"B","ctl":3,"via":[{"call":"C"},{"call":"C"},{"call":"C"},{"call":"C"},)"
               R"({"call":"C"},{"call":"C"},{"call":"C"},{"call":"C"},{"call":"C"}]})",
       "mehr als 8 Digipeater"},
      // Members of another type than the schema's are refused, never looked into.
      {frame + R"(,"src":"A","dst":"B","ctl":3,"via":[1,2,3]})", "Digipeater fehlerhaft"},
      {frame + R"(,"src":"A","dst":"B","ctl":3,"via":"DB0HAM"})", "Digipeater fehlerhaft"},
      {frame + R"(,"src":"A","dst":"B","ctl":3,"via":[{"call":7}]})", "Digipeater fehlerhaft"},
      {frame + R"(,"src":"A","dst":"B","ctl":3,"via":[[{"call":"C"}]]})", "Digipeater fehlerhaft"},
      {frame + R"(,"src":["A"],"dst":{"call":"B"},"ctl":3})", "src oder dst fehlerhaft"},
      {frame + R"(,"src":"A","dst":"B","ctl":"3"})", "ctl fehlt"},
      {frame + R"(,"src":"A","dst":"B","ctl":-3})", "ctl fehlt"},
      {frame + R"(,"src":"A","dst":"B","ctl":3.5})", "ctl fehlt"},
      {frame + R"(,"src":"A","dst":"B","ctl":3,"pid":240,"info":[1]})", "Hex in info fehlerhaft"},
      {frame + R"(,"src":"A","dst":"B","ctl":3,"pid":"F0","info":""})", "pid fehlerhaft"},
      {frame + R"(,"raw":88,"src":"A","dst":"B","ctl":3})", "Hex in raw fehlerhaft"},
      {frame + R"(,"raw":")" + std::string(2 * MqttFrameReader::kMaxObject, 'a') + "\"}", S("Objekt zu groß"_cp)},
  };
  MqttFrameReader reader;
  for (const BadCase& c : cases) {
    FrameRecord record;
    std::string_view reason;
    EXPECT_FALSE(reader.Read(ByteView(c.object), record, reason)) << c.object;
    EXPECT_EQ(std::string(reason), c.reason) << c.object.substr(0, 200);
  }
}

TEST(MqttFrameReader, ATimeNoFrameCanHaveIsReplacedByTheMonitorsOwnAndTheJsonSaysSo) {
  struct TimeCase {
    std::string time;
    bool replaced;
    std::int64_t ms;  // since 1970, where kept
  };
  const TimeCase cases[] = {
      {"1970-01-01T00:00:00.000Z", false, 0},
      {"2199-12-31T23:59:59.999Z", false, 7258118399999},
      {"2106-02-07T06:28:16Z", false, 4294967296000},  // past 32 bits of seconds
      {"1969-12-31T23:59:59.999Z", true, 0},
      {"1960-05-01T12:00:00.000Z", true, 0},
      {"2200-01-01T00:00:00.000Z", true, 0},
      {"9999-12-31T23:59:59.999Z", true, 0},  // past what the clock can hold
      {"0000-01-01T00:00:00Z", true, 0},
  };
  MqttFrameReader reader;
  JsonFrameWriter writer("central");
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.time);
    const std::string object = R"({"type":"frame","time":")" + c.time +
                               R"(","source":"site1","src":"DL1ABC","dst":"CQ","ctl":3,"pid":240,"info":"41"})";
    FrameRecord record;
    std::string_view reason;
    const auto before = std::chrono::system_clock::now();
    ASSERT_TRUE(reader.Read(ByteView(object), record, reason)) << reason;
    EXPECT_EQ(record.timeReplaced, c.replaced);
    if (c.replaced) {
      EXPECT_GE(record.received, before);
      EXPECT_LE(record.received, std::chrono::system_clock::now());
    } else {
      EXPECT_EQ(record.received, ReceptionTime(std::chrono::milliseconds(c.ms)));
    }
    FrameLayers layers;
    const std::string written(writer.Frame(record, layers));
    EXPECT_EQ(written.find(R"("time_replaced":true)") != std::string::npos, c.replaced) << written;
    // What the output writes is read again as it was.
    FrameRecord again;
    ASSERT_TRUE(reader.Read(ByteView(written), again, reason)) << reason;
    EXPECT_FALSE(again.timeReplaced);
    EXPECT_EQ(std::chrono::floor<std::chrono::milliseconds>(again.received),
              std::chrono::floor<std::chrono::milliseconds>(record.received));
  }
}

TEST(MqttFrameReader, TheReceiverNameIsShownInCp850WithoutControlCharacters) {
  EXPECT_EQ(ReceiverNameText("Süd\x01-Pi", 32).View(), S("Süd-Pi"_cp));
  EXPECT_EQ(ReceiverNameText("\xE2\x82\xAC\xFF", 32).View(), "??");  // no euro in CP850; a stray byte
  EXPECT_EQ(ReceiverNameText("abcdef", 3).View(), "abc");
  EXPECT_EQ(ReceiverNameText("\xC0\x80x", 32).View(), "??x");  // an overlong NUL is no character
}

}  // namespace
}  // namespace qw
