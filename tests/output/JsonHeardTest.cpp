// The "heard" object of the machine-readable output, member by member, for a station
// heard through a digipeater with an APRS position and for one heard direct without.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>

#include "output/JsonHeard.h"

namespace qw {
namespace {

rapidjson::Document Parse(std::string_view text) {
  rapidjson::Document document;
  document.Parse(text.data(), text.size());
  EXPECT_FALSE(document.HasParseError()) << text;
  return document;
}

TEST(JsonHeard, StationMembers) {
  HeardStation s;
  s.call.Assign("DL2ABC-7");
  s.port = 2;
  s.first = ReceptionTime(std::chrono::milliseconds(1'797'000'000'123));
  s.last = ReceptionTime(std::chrono::milliseconds(1'797'000'060'456));
  s.frames = 3;
  s.bytes = 120;
  s.uiFrames = 3;
  s.pids.set(0xF0);
  s.via.Assign("WIDE1-1*");
  s.latitude = 54.3333;
  s.longitude = 10.1333;
  s.symbolTable = '/';
  s.symbolCode = '>';
  s.device.Assign("Direwolf 1.6");
  JsonHeardWriter writer("station-a");
  const rapidjson::Document d = Parse(writer.Station(s, HeardChange::Position, s.last, GeoPoint{54.0, 10.0}));
  EXPECT_STREQ(d["type"].GetString(), "heard");
  EXPECT_STREQ(d["time"].GetString(), "2026-12-11T14:41:00.456Z");
  EXPECT_STREQ(d["source"].GetString(), "station-a");
  EXPECT_STREQ(d["event"].GetString(), "position");
  EXPECT_STREQ(d["call"].GetString(), "DL2ABC-7");
  EXPECT_EQ(d["port"].GetUint(), 2u);
  EXPECT_STREQ(d["first"].GetString(), "2026-12-11T14:40:00.123Z");
  EXPECT_EQ(d["frames"].GetUint(), 3u);
  EXPECT_EQ(d["bytes"].GetUint(), 120u);
  EXPECT_EQ(d["kinds"]["ui"].GetUint(), 3u);
  EXPECT_EQ(d["kinds"]["i"].GetUint(), 0u);
  ASSERT_EQ(d["pids"].Size(), 1u);
  EXPECT_EQ(d["pids"][0].GetUint(), 0xF0u);
  EXPECT_EQ(d["direct"].GetUint(), 0u);
  EXPECT_STREQ(d["via"].GetString(), "WIDE1-1*");
  EXPECT_DOUBLE_EQ(d["lat"].GetDouble(), 54.3333);
  EXPECT_DOUBLE_EQ(d["lon"].GetDouble(), 10.1333);
  EXPECT_NEAR(d["distance"].GetDouble(), 38.06, 0.05);
  EXPECT_NEAR(d["bearing"].GetDouble(), 13.0, 1.0);
  EXPECT_STREQ(d["symbol"].GetString(), "/>");
  EXPECT_STREQ(d["device"].GetString(), "Direwolf 1.6");

  HeardStation plain;
  plain.call.Assign("DB0QWK");
  plain.frames = 1;
  plain.direct = 1;
  const rapidjson::Document p = Parse(writer.Station(plain, HeardChange::New, plain.last, std::nullopt));
  EXPECT_STREQ(p["event"].GetString(), "new");
  EXPECT_TRUE(p["via"].IsNull());
  EXPECT_FALSE(p.HasMember("lat"));
  EXPECT_FALSE(p.HasMember("symbol"));
  EXPECT_FALSE(p.HasMember("device"));
}

}  // namespace
}  // namespace qw
