// The "aprs" member of a frame object: every field the APRS lines show, in the units
// of the README's schema, and the error and warning as stable codes.

#include "output/JsonAprs.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <string_view>

#include "aprs/Aprs.h"
#include "aprs/AprsTelemetryStore.h"

namespace qw {
namespace {

// The "aprs" object of `info` from `source` to `destination` (valid until the next call).
class JsonAprsTest : public ::testing::Test {
 protected:
  const rapidjson::Value& Aprs(std::string_view info, std::string_view destination = "APRS",
                               std::string_view source = "N0CALL") {
    const AprsResult result = DecodeAprs(ByteView(info), {source, destination}, &store_);
    store_.Take(result, source);
    JsonBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    WriteAprs(w, result);
    w.EndObject();
    text_ = buffer.GetString();
    document_.Parse(text_.c_str());
    EXPECT_FALSE(document_.HasParseError()) << text_;
    return document_["aprs"];
  }
  static std::string Str(const rapidjson::Value& v) { return v.IsString() ? v.GetString() : "<not a string>"; }

  AprsTelemetryStore store_;
  std::string text_;
  rapidjson::Document document_;
};

TEST_F(JsonAprsTest, PositionWithTimestampPhgAndDatum) {
  const rapidjson::Value& a = Aprs("@092345z4903.50N/07201.75W#PHG51324/Test!W52!");
  EXPECT_EQ(Str(a["type"]), "position");
  EXPECT_EQ(Str(a["identifier"]), "@");
  EXPECT_EQ(Str(a["format"]), "uncompressed");
  EXPECT_DOUBLE_EQ(a["resolution"].GetDouble(), 1.852);
  EXPECT_FALSE(a.HasMember("ambiguity"));
  EXPECT_TRUE(a["messaging"].GetBool());
  EXPECT_EQ(Str(a["timestamp"]["form"]), "dhm_utc");
  EXPECT_EQ(a["timestamp"]["day"].GetUint(), 9u);
  EXPECT_EQ(a["timestamp"]["hour"].GetUint(), 23u);
  EXPECT_EQ(a["timestamp"]["minute"].GetUint(), 45u);
  EXPECT_FALSE(a["timestamp"].HasMember("second"));
  EXPECT_EQ(a["phg"]["power"].GetUint(), 25u);
  EXPECT_EQ(a["phg"]["height"].GetUint(), 6u);
  EXPECT_EQ(a["phg"]["gain"].GetUint(), 3u);
  EXPECT_EQ(a["phg"]["directivity"].GetUint(), 90u);
  EXPECT_EQ(a["phg"]["rate"].GetUint(), 4u);
  EXPECT_EQ(Str(a["datum"]), "W");
  EXPECT_EQ(Str(a["comment"]), "/Test");
  EXPECT_EQ(Str(a["symbol"]), "/#");

  const rapidjson::Value& other = Aprs("#W1");
  EXPECT_EQ(Str(other["type"]), "other");
  EXPECT_EQ(Str(other["identifier"]), "#");

  const rapidjson::Value& vague = Aprs("!4903.5 N/07201.7 W-");
  EXPECT_EQ(vague["ambiguity"].GetUint(), 1u);
  EXPECT_FALSE(vague["messaging"].GetBool());
  EXPECT_DOUBLE_EQ(vague["resolution"].GetDouble(), 185.2);
}

TEST_F(JsonAprsTest, DfAreaRangeAndStatusBeam) {
  const rapidjson::Value& df = Aprs("!4903.50N/07201.75W\\088/036/270/729");
  EXPECT_EQ(df["bearing"].GetDouble(), 270);
  EXPECT_EQ(df["nrq"].GetDouble(), 729);
  const rapidjson::Value& dfs = Aprs("!4903.50N/07201.75W\\DFS2360");
  EXPECT_EQ(dfs["dfs"]["strength"].GetUint(), 2u);
  EXPECT_EQ(dfs["dfs"]["height"].GetUint(), 24u);
  const rapidjson::Value& area = Aprs("!4903.50N\\07201.75Wl117/042{21}");
  EXPECT_EQ(area["area"]["shape"].GetUint(), 1u);
  EXPECT_FALSE(area["area"]["filled"].GetBool());
  EXPECT_NEAR(area["area"]["lat_offset"].GetDouble(), 2.89, 1e-9);
  EXPECT_NEAR(area["area"]["corridor_width"].GetDouble(), 21 * 1.609344, 1e-9);
  EXPECT_NEAR(Aprs("!4903.50N/07201.75W#RNG0050")["range"].GetDouble(), 80.4672, 1e-9);
  const rapidjson::Value& beam = Aprs(">IO91SX/G^B7");
  EXPECT_EQ(beam["beam_heading"].GetDouble(), 110);
  EXPECT_EQ(beam["erp"].GetDouble(), 490);
  EXPECT_EQ(Str(beam["locator"]), "IO91SX");
  EXPECT_EQ(Str(beam["format"]), "locator");
  EXPECT_EQ(Str(Aprs("?APRS?")["query"]), "APRS");
}

TEST_F(JsonAprsTest, MicEObjectsAndMessages) {
  const rapidjson::Value& micE = Aprs("`c51!f?>/]\"3x}=", "TQ4W2V");
  EXPECT_EQ(Str(micE["mice"]["message"]), "en_route");
  EXPECT_FALSE(micE["mice"]["mangled"].GetBool());
  EXPECT_EQ(Str(micE["device"]), "Kenwood TM-D710");
  EXPECT_FALSE(micE.HasMember("comment"));  // the marks are no comment
  EXPECT_EQ(Str(Aprs("`c51!f?>/]", "AB1W2V")["mice"]["message"]), "custom1");

  const rapidjson::Value& object = Aprs(";X1323381 *092345z4903.50N/07201.75W>");
  EXPECT_EQ(Str(object["name"]), "X1323381");
  EXPECT_EQ(Str(object["name_field"]), "X1323381 ");
  EXPECT_TRUE(object["alive"].GetBool());

  const rapidjson::Value& ack = Aprs(":WXBOT    :ackAB}CD");
  EXPECT_EQ(Str(ack["ack"]), "AB");
  EXPECT_EQ(Str(ack["reply_ack"]), "CD");
  const rapidjson::Value& message = Aprs(":N0CALL   :Testing{a}f001");
  EXPECT_EQ(Str(message["msgno"]), "a");
  EXPECT_EQ(Str(message["reply_ack"]), "f001");
  EXPECT_EQ(Str(message["message"]), "Testing");
  EXPECT_EQ(Str(Aprs(":N0CALL   :Hi{42}")["reply_ack"]), "");
  EXPECT_FALSE(Aprs(":N0CALL   :Hi{42").HasMember("reply_ack"));

  const rapidjson::Value& third = Aprs("}DL1ABC-9>APDW16,TCPIP,DB0XYZ*::DL2ABC-7 :Hallo{12");
  EXPECT_EQ(Str(third["third_party"]["header"]), "DL1ABC-9>APDW16,TCPIP,DB0XYZ*");
  EXPECT_EQ(third["third_party"]["depth"].GetUint(), 1u);
}

TEST_F(JsonAprsTest, ErrorsAndWarningsAsCodes) {
  const rapidjson::Value& broken = Aprs("`c51!", "TQ4W2V");
  EXPECT_EQ(Str(broken["error"]), "mice_short");
  EXPECT_FALSE(broken.HasMember("lat"));
  const rapidjson::Value& bare = Aprs("T#123");
  EXPECT_FALSE(bare.HasMember("error"));
  EXPECT_EQ(Str(bare["warning"]), "tlm_no_values");
  EXPECT_EQ(Str(bare["telemetry"]["seq"]), "123");
  EXPECT_FALSE(Aprs("!4903.50N/07201.75W-").HasMember("warning"));
}

TEST_F(JsonAprsTest, TelemetryDefinitionsWeatherAndNmea) {
  for (const char* message : {":N0QBF-11 :PARM.Battery,Btemp", ":N0QBF-11 :UNIT.Volts,deg.F",
                              ":N0QBF-11 :EQNS.0,5.2,0,0,.53,-32", ":N0QBF-11 :BITS.10110000,Big Balloon"})
    Aprs(message, "APRS", "N0QBF-11");
  const rapidjson::Value& unit = Aprs(":N0QBF-11 :UNIT.Volts,deg.F", "APRS", "N0QBF-11");
  EXPECT_EQ(Str(unit["definition_kind"]), "UNIT");
  EXPECT_EQ(Str(unit["definition"]["units"][0]), "Volts");
  EXPECT_FALSE(unit["definition"].HasMember("names"));

  const rapidjson::Value& t = Aprs("T#005,199,000,255,073,123,01101001", "APRS", "N0QBF-11")["telemetry"];
  EXPECT_NEAR(t["scaled"][0].GetDouble(), 1034.8, 1e-9);
  EXPECT_EQ(t["bits"].GetUint(), 0b01101001u);
  EXPECT_EQ(Str(t["definition"]["names"][0]), "Battery");
  EXPECT_EQ(Str(t["definition"]["units"][1]), "deg.F");
  EXPECT_DOUBLE_EQ(t["definition"]["equations"][0][1].GetDouble(), 5.2);
  EXPECT_EQ(t["definition"]["bit_sense"].GetUint(), 0b10110000u);
  EXPECT_EQ(Str(t["definition"]["project"]), "Big Balloon");

  const rapidjson::Value& comment = Aprs("!4903.50N/07201.75W-hello |!!!!!\"!#!$!%!&|")["telemetry"];
  EXPECT_EQ(Str(comment["seq"]), "0");
  EXPECT_EQ(comment["values"][4].GetDouble(), 4);
  EXPECT_EQ(comment["bits"].GetUint(), 0b10100000u);

  EXPECT_EQ(Aprs("_10090556c...s...t-05L123s002#045")["weather"]["rain_counter"].GetDouble(), 45);
  const rapidjson::Value& ultimeter = Aprs("!!001400A602D0000027A002BC0320019000C801D5")["weather"];
  EXPECT_EQ(ultimeter["rain_total"].GetDouble(), 0);
  EXPECT_NEAR(ultimeter["temperature_inside"].GetDouble(), 21.11, 0.01);
  EXPECT_EQ(ultimeter["humidity_inside"].GetDouble(), 40);
  EXPECT_FALSE(Aprs("!5420.00N/01008.00E_.../...").HasMember("weather"));

  const rapidjson::Value& nmea = Aprs("$GPRMC,145526,A,3349.0378,N,08406.2617,W,23.726,27.9,121207,4.9,W*7A");
  EXPECT_EQ(Str(nmea["nmea"]["sentence"]), "GPRMC");
  EXPECT_TRUE(nmea["nmea"]["checksum_ok"].GetBool());
  EXPECT_EQ(Str(nmea["timestamp"]["form"]), "hms_utc");
  EXPECT_EQ(nmea["timestamp"]["second"].GetUint(), 26u);
}

}  // namespace
}  // namespace qw
