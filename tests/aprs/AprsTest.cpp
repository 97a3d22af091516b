// The APRS decoder against the examples of the APRS 1.01 document and the test
// packets of perl-aprs-fap (hessu/perl-aprs-fap, t/*.t, and its Go port's tests) with
// their expected values. Positions are compared to the decimals those suites print,
// which is the precision the formats carry.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "aprs/Aprs.h"
#include "aprs/AprsMicE.h"
#include "aprs/AprsTelemetryStore.h"

namespace qw {
namespace {

// `value` written with as many decimals as `like` has after its point.
std::string Fixed(double value, std::string_view like) {
  const std::size_t dot = like.find('.');
  const int decimals = dot == std::string_view::npos ? 0 : static_cast<int>(like.size() - dot - 1);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

AprsResult Decode(std::string_view info, std::string_view destination = "APRS", std::string_view source = "N0CALL",
                  const AprsTelemetryStore* store = nullptr) {
  return DecodeAprs(ByteView(info), AprsFrameAddresses{source, destination}, store);
}

struct PositionCase {
  const char* name;
  const char* destination;
  std::string_view info;
  AprsDataType type;
  AprsPositionFormat format;
  const char* latitude;  // as the suite prints it
  const char* longitude;
  char table;
  char code;
  const char* speedKmh = nullptr;  // nullptr: none expected
  int course = -1;                 // -1: none expected
  const char* altitudeM = nullptr;
  const char* comment = nullptr;  // nullptr: not checked
  const char* resolutionM = nullptr;
  int ambiguity = 0;
};

class AprsPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(AprsPositionTest, DecodesAsTheSuiteExpects) {
  const PositionCase& c = GetParam();
  const AprsResult r = Decode(c.info, c.destination);
  ASSERT_FALSE(r.HasError()) << AprsErrorCode(r.error);
  EXPECT_EQ(r.type, c.type);
  EXPECT_EQ(r.format, c.format);
  ASSERT_TRUE(r.HasPosition());
  EXPECT_EQ(Fixed(*r.latitude, c.latitude), c.latitude);
  EXPECT_EQ(Fixed(*r.longitude, c.longitude), c.longitude);
  EXPECT_EQ(r.symbolTable, c.table);
  EXPECT_EQ(r.symbolCode, c.code);
  if (c.speedKmh) {
    ASSERT_TRUE(r.speedKmh);
    EXPECT_EQ(Fixed(*r.speedKmh, c.speedKmh), c.speedKmh);
  } else {
    EXPECT_FALSE(r.speedKmh);
  }
  if (c.course >= 0) {
    ASSERT_TRUE(r.courseDeg);
    EXPECT_EQ(*r.courseDeg, c.course);
  } else {
    EXPECT_FALSE(r.courseDeg);
  }
  if (c.altitudeM) {
    ASSERT_TRUE(r.altitudeM);
    EXPECT_EQ(Fixed(*r.altitudeM, c.altitudeM), c.altitudeM);
  } else {
    EXPECT_FALSE(r.altitudeM);
  }
  if (c.comment) {
    EXPECT_EQ(r.comment.View(), c.comment);
  }
  if (c.resolutionM) {
    EXPECT_EQ(Fixed(r.resolutionM, c.resolutionM), c.resolutionM);
  }
  EXPECT_EQ(r.ambiguity, c.ambiguity);
}

using T = AprsDataType;
using F = AprsPositionFormat;

const PositionCase kPositionCases[] = {
    // perl-aprs-fap t/20decode-uncompressed.t
    {"fap_uncompressed_ne", "BEACON-15", "!6028.51N/02505.68E#PHG7220/RELAY,WIDE, OH2AP Jarvenpaa", T::Position,
     F::Uncompressed, "60.4752", "25.0947", '/', '#', nullptr, -1, nullptr, "/RELAY,WIDE, OH2AP Jarvenpaa", "18.52"},
    {"fap_uncompressed_sw", "BEACON-15", "!6028.51S/02505.68W#PHG7220/RELAY,WIDE, OH2AP Jarvenpaa", T::Position,
     F::Uncompressed, "-60.4752", "-25.0947", '/', '#', nullptr, -1, nullptr, nullptr, "18.52"},
    {"fap_ambiguity_3", "BEACON-15", "!602 .  S/0250 .  W#PHG7220/RELAY,WIDE, OH2AP Jarvenpaa", T::Position,
     F::Uncompressed, "-60.4167", "-25.0833", '/', '#', nullptr, -1, nullptr, nullptr, "18520", 3},
    {"fap_last_resort", "BEACON-15", "hoponassualku!6028.51S/02505.68W#PHG7220/RELAY,WIDE, OH2AP Jarvenpaa",
     T::Position, F::Uncompressed, "-60.4752", "-25.0947", '/', '#', nullptr, -1, nullptr,
     "/RELAY,WIDE, OH2AP Jarvenpaa", "18.52"},
    {"fap_wx_symbol_comment", "KC0PID-7", "=3851.38N/09908.75W_Home of KA0RID", T::Position, F::Uncompressed, "38.8563",
     "-99.1458", '/', '_', nullptr, -1, nullptr, nullptr, "18.52"},
    // t/21decode-uncomp-moving.t
    {"fap_moving", "APZMDR", "!6253.52N/02739.47E>036/010/A=000465", T::Position, F::Uncompressed, "62.8920", "27.6578",
     '/', '>', "18.52", 36, "141.732", ""},
    // t/22decode-compressed.t
    {"fap_compressed", "APRS", "!I0-X;T_Wv&{-Aigate testing", T::Position, F::Compressed, "60.0520", "24.5045", 'I',
     '&', nullptr, -1, nullptr, "igate testing", "0.291"},
    {"fap_compressed_moving", "APZMDR", "!//zPHTfVv>!V_ Tero, Green Volvo 960, GGL-880", T::Position, F::Compressed,
     "60.3582", "24.8084", '/', '>', "107.57", 360, nullptr, "Tero, Green Volvo 960, GGL-880"},
    // t/23decode-mice.t; perl-aprs-fap leaves the Mic-E type code and device mark (]...=)
    // in its comment, Direwolf and the APRS 1.2 device notes take them out: the comment
    // here is the user's text alone.
    {"fap_mice_standing", "SX15S6", "'I',l \x1C>/]", T::MicE, F::MicE, "-38.2560", "145.1860", '/', '>', "0.00", 0,
     nullptr, "", "18.52"},
    {"fap_mice_moving", "TQ4W2V", "`c51!f?>/]\"3x}=", T::MicE, F::MicE, "41.7877", "-71.4202", '/', '>', "105.56", 35,
     "6", ""},
    // the Go port's Mic-E tests: a mangled packet (one byte lost) and hex telemetry
    {"fap_mice_mangled", "TUPX9R", "'yaIl -/]Greetings via ISS=", T::MicE, F::MicE, "45.1487", "-93.1575", '/', '-',
     nullptr, -1, nullptr, "Greetings via ISS"},
    {"fap_mice_telemetry", "5U2V08", "`c51!f?>/'102030FFff commeeeent", T::MicE, F::MicE, "55.4347", "71.4202", '/',
     '>', "105.56", 35, nullptr, "commeeeent"},
    // t/25decode-dao.t (through the Go port)
    {"fap_dao_human", "APOT02", "/102033h4133.03NX09029.49Wv204/000!W33! 12.3V 21C/A=000665", T::Position,
     F::Uncompressed, "41.55055", "-90.49155", 'X', 'v', "0.00", 204, "203", "12.3V 21C", "1.852"},
    {"fap_dao_compressed", "APZMDR", "!/0(yiTc5y>{2O http://aprs.fi/!w11!", T::Position, F::Compressed, "60.15273",
     "24.66222", '/', '>', nullptr, -1, nullptr, "http://aprs.fi/"},
    {"fap_dao_mice", "VP1U88", "'5'9\"^Rj/]\"4-}Foo !w66!Bar", T::MicE, F::MicE, "60.26471", "25.18821", '/', 'j',
     "122.23", 254, "22", "Foo Bar", "0.1852"},
    // t/24decode-gprmc.t
    {"fap_gprmc", "APRS", "$GPRMC,145526,A,3349.0378,N,08406.2617,W,23.726,27.9,121207,4.9,W*7A", T::Nmea, F::Nmea,
     "33.8173", "-84.1044", 0, 0, "43.94", 28},
    // t/41decode-object.t and the Go port's item tests
    {"fap_object", "APRS", ";SRAL HQ  *100927zS0%E/Th4_a  AKaupinmaenpolku9,open M-Th12-17,F12-14 lcl", T::Object,
     F::Compressed, "60.2305", "24.8790", 'S', 'a', nullptr, -1, nullptr, "Kaupinmaenpolku9,open M-Th12-17,F12-14 lcl"},
    {"fap_item", "APRS", ")AID #2!4903.50N/07201.75WA", T::Item, F::Uncompressed, "49.0583", "-72.0292", '/', 'A'},
    {"fap_item_moving", "APRS", ")MOBILE!4903.50N/07201.75W>088/036", T::Item, F::Uncompressed, "49.0583", "-72.0292",
     '/', '>', "66.672", 88},
    // APRS 1.01 examples
    {"spec_plain", "APRS", "!4903.50N/07201.75W-Test 001234", T::Position, F::Uncompressed, "49.0583", "-72.0292", '/',
     '-', nullptr, -1, nullptr, "Test 001234"},
    {"spec_altitude", "APRS", "!4903.50N/07201.75W-Test /A=001234", T::Position, F::Uncompressed, "49.0583", "-72.0292",
     '/', '-', nullptr, -1, "376.1", "Test"},
    {"spec_negative_altitude", "APRS", "!4903.50N/07201.75W-/A=-00100 low", T::Position, F::Uncompressed, "49.0583",
     "-72.0292", '/', '-', nullptr, -1, "-30.5", "low"},
    // One blank digit leaves a box of 0.1 minute (centre 0.05), two one of a minute
    // (centre 0.5).
    {"ambiguity_1", "APRS", "!4903.5 N/07201.7 W-", T::Position, F::Uncompressed, "49.059167", "-72.029167", '/', '-',
     nullptr, -1, nullptr, "", "185.20", 1},
    {"ambiguity_2", "APRS", "!4903.  N/07201.  W-", T::Position, F::Uncompressed, "49.058333", "-72.025000", '/', '-',
     nullptr, -1, nullptr, "", "1852", 2},
    {"mice_ambiguity_1", "SX15SL", "'I',l \x1C>/]", T::MicE, F::MicE, "-38.255833", "145.185833", '/', '>', "0.00", 0,
     nullptr, "", "185.20", 1},
    {"spec_ambiguity_4", "APRS", "!49  .  N/072  .  W-", T::Position, F::Uncompressed, "49.5", "-72.5", '/', '-',
     nullptr, -1, nullptr, "", "111120", 4},
    {"spec_zulu_timestamp", "APRS", "/092345z4903.50N/07201.75W>Test1234", T::Position, F::Uncompressed, "49.0583",
     "-72.0292", '/', '>', nullptr, -1, nullptr, "Test1234"},
    {"spec_compressed_course_speed", "APRS", "=/5L!!<*e7>7P[", T::Position, F::Compressed, "49.5", "-72.75", '/', '>',
     "67.1", 88},  // 36.2 knots
    {"spec_compressed_altitude", "APRS", "!/5L!!<*e7OS]S", T::Position, F::Compressed, "49.5", "-72.75", '/', 'O',
     nullptr, -1, "3049"},
    {"spec_object", "APRS", ";LEADER   *092345z4903.50N/07201.75W>088/036", T::Object, F::Uncompressed, "49.0583",
     "-72.0292", '/', '>', "66.672", 88},
    {"spec_locator_beacon", "APRS", "[IO91SX] 35 miles NNW of London", T::Maidenhead, F::Maidenhead, "51.98", "-0.46",
     0, 0, nullptr, -1, nullptr, "35 miles NNW of London"},
    {"spec_status_locator", "APRS", ">IO91SX/G", T::Status, F::Maidenhead, "51.98", "-0.46", '/', 'G'},
    {"spec_gpgga", "APRS", "$GPGGA,102705,5157.9762,N,00029.3256,W,1,04,2.0,75.7,M,47.6,M,,", T::Nmea, F::Nmea,
     "51.96627", "-0.48876", 0, 0, nullptr, -1, "75.7"},
    // a position inside third-party traffic
    {"third_party", "APRS", "}DL1ABC-9>APDW16,TCPIP,DB0XYZ*:!5420.00N/01008.00E-inner", T::Position, F::Uncompressed,
     "54.3333", "10.1333", '/', '-', nullptr, -1, nullptr, "inner"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AprsPositionTest, ::testing::ValuesIn(kPositionCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(AprsExtensionTest, ReadsPhgRangeDfAreaAndCompressedRange) {
  const AprsResult phg = Decode("!4903.50N/07201.75W#PHG5132");
  ASSERT_TRUE(phg.phg);
  EXPECT_EQ(phg.phg->powerW, 25);
  EXPECT_EQ(phg.phg->heightM, 6u);  // 20 ft
  EXPECT_EQ(phg.phg->gainDb, 3);
  EXPECT_EQ(phg.phg->directivityDeg, 90);

  const AprsResult range = Decode("!4903.50N/07201.75W#RNG0050");
  ASSERT_TRUE(range.rangeKm);
  EXPECT_EQ(Fixed(*range.rangeKm, "80.5"), "80.5");

  const AprsResult df = Decode("!4903.50N/07201.75W\\088/036/270/729");
  ASSERT_TRUE(df.bearingDeg && df.nrq);
  EXPECT_EQ(*df.bearingDeg, 270);
  EXPECT_EQ(*df.nrq, 729);
  EXPECT_EQ(*df.courseDeg, 88);

  const AprsResult dfs = Decode("!4903.50N/07201.75W\\DFS2360");
  ASSERT_TRUE(dfs.dfs);
  EXPECT_EQ(dfs.dfs->strengthS, 2);
  EXPECT_EQ(dfs.dfs->heightM, 24u);  // 80 ft
  EXPECT_EQ(dfs.dfs->gainDb, 6);
  EXPECT_EQ(dfs.dfs->directivityDeg, 0);

  const AprsResult area = Decode("!4903.50N\\07201.75Wl117/042{21}");
  ASSERT_TRUE(area.area);
  EXPECT_EQ(area.area->shape, 1);
  EXPECT_EQ(Fixed(area.area->latOffsetDeg, "2.89"), "2.89");
  EXPECT_EQ(Fixed(area.area->lonOffsetDeg, "17.64"), "17.64");
  ASSERT_TRUE(area.area->corridorWidthMiles);
  EXPECT_EQ(*area.area->corridorWidthMiles, 21);

  // APRS 1.01: =/5L!!<*e7>{?! is a pre-calculated radio range of 20 miles.
  const AprsResult compressedRange = Decode("=/5L!!<*e7>{?!");
  ASSERT_TRUE(compressedRange.rangeKm);
  EXPECT_EQ(Fixed(*compressedRange.rangeKm / 1.609344, "20"), "20");
}

TEST(AprsTimestampTest, ReadsTheThreeForms) {
  const AprsResult zulu = Decode("/092345z4903.50N/07201.75W>");
  EXPECT_EQ(zulu.timestamp.kind, AprsTimestampKind::DayHourMinuteZulu);
  EXPECT_EQ(zulu.timestamp.day, 9);
  EXPECT_EQ(zulu.timestamp.hour, 23);
  EXPECT_EQ(zulu.timestamp.minute, 45);
  EXPECT_EQ(Decode("@092345/4903.50N/07201.75W>").timestamp.kind, AprsTimestampKind::DayHourMinuteLocal);
  const AprsResult hms = Decode("/234517h4903.50N/07201.75W>");
  EXPECT_EQ(hms.timestamp.kind, AprsTimestampKind::HourMinuteSecond);
  EXPECT_EQ(hms.timestamp.second, 17);
  EXPECT_TRUE(*Decode("@092345/4903.50N/07201.75W>").messaging);
  EXPECT_FALSE(*Decode("/092345z4903.50N/07201.75W>").messaging);
}

struct MessageCase {
  const char* name;
  std::string_view info;
  AprsDataType type;
  const char* addressee;
  const char* text;
  AprsMessageKind kind = AprsMessageKind::Text;
  const char* id = "";
  const char* ack = "";
  bool replyAck = false;
};

class AprsMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(AprsMessageTest, SplitsAddresseeTextAndNumbers) {
  const MessageCase& c = GetParam();
  const AprsResult r = Decode(c.info);
  ASSERT_FALSE(r.HasError()) << AprsErrorCode(r.error);
  EXPECT_EQ(r.type, c.type);
  EXPECT_EQ(r.addressee.View(), c.addressee);
  EXPECT_EQ(r.messageKind, c.kind);
  if (c.kind == AprsMessageKind::Text) {
    EXPECT_EQ(r.text.View(), c.text);
  }
  EXPECT_EQ(r.messageId.View(), c.id);
  EXPECT_EQ(r.ackId.View(), c.ack);
  EXPECT_EQ(r.replyAck, c.replyAck);
}

using M = AprsMessageKind;
const MessageCase kMessageCases[] = {
    // perl-aprs-fap t/51decode-msg.t and the Go port's message tests
    {"fap_message", ":OH7LZB   :Testing, 1 2 3{46", T::Message, "OH7LZB", "Testing, 1 2 3", M::Text, "46"},
    {"fap_alnum_id", ":N0CALL   :Testing, 1 2 3{1Ff84", T::Message, "N0CALL", "Testing, 1 2 3", M::Text, "1Ff84"},
    {"fap_reply_ack_empty", ":N0CALL   :Testing, 1 2 3{42}", T::Message, "N0CALL", "Testing, 1 2 3", M::Text, "42", "",
     true},
    {"fap_reply_ack", ":N0CALL   :Testing, 1 2 3{a}f001", T::Message, "N0CALL", "Testing, 1 2 3", M::Text, "a", "f001",
     true},
    {"fap_ack", ":N0CALL   :ack10512", T::Message, "N0CALL", "", M::Ack, "", "10512"},
    {"fap_reject", ":N0CALL   :rejF00b4", T::Message, "N0CALL", "", M::Reject, "", "F00b4"},
    {"fap_no_id", ":N0CALL   :Hello world", T::Message, "N0CALL", "Hello world"},
    {"fap_braces_in_text", ":TEST-13  :IPINFO={'pub'='192.0.2.8'}", T::Message, "TEST-13",
     "IPINFO={'pub'='192.0.2.8'}"},
    {"fap_ack_without_id", ":N0CALL   :ack", T::Message, "N0CALL", "ack"},
    {"fap_ack_trailing_blank", ":N0CALL   :ack12 ", T::Message, "N0CALL", "", M::Ack, "", "12"},
    {"fap_id_too_long", ":N0CALL   :Hello{ABCDEF", T::Message, "N0CALL", "Hello{ABCDEF"},
    {"fap_two_braces", ":N0CALL   :Hi {there} {1", T::Message, "N0CALL", "Hi {there} {1"},
    // APRS 1.01 examples
    {"spec_message", ":WU2Z     :Testing{003", T::Message, "WU2Z", "Testing", M::Text, "003"},
    {"spec_ack", ":KB2ICI-14:ack003", T::Message, "KB2ICI-14", "", M::Ack, "", "003"},
    {"spec_bulletin", ":BLN3     :Snow expected in Tampa RSN", T::Bulletin, "BLN3", "Snow expected in Tampa RSN"},
    {"spec_announcement", ":BLNQ     :Mt St Helen digi will be QRT this weekend", T::Announcement, "BLNQ",
     "Mt St Helen digi will be QRT this weekend"},
    {"spec_group_bulletin", ":BLN4WX   :Tornado watch", T::Bulletin, "BLN4WX", "Tornado watch"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AprsMessageTest, ::testing::ValuesIn(kMessageCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(AprsMessageTest, AnAckInReplyAckFormSplitsItsNumbers) {
  // :ackAB}CD acknowledges AB and carries the reply-ack CD (Direwolf's decode_aprs
  // takes "AB}CD" whole as the number).
  const AprsResult ack = Decode(":WXBOT    :ackAB}CD");
  EXPECT_EQ(ack.messageKind, M::Ack);
  EXPECT_EQ(ack.ackId.View(), "AB");
  EXPECT_TRUE(ack.replyAck);
  EXPECT_EQ(ack.replyAckId.View(), "CD");
  const AprsResult rej = Decode(":WXBOT    :rejAB}");
  EXPECT_EQ(rej.messageKind, M::Reject);
  EXPECT_EQ(rej.ackId.View(), "AB");
  EXPECT_TRUE(rej.replyAck);
  EXPECT_TRUE(rej.replyAckId.Empty());
  // A plain ack is no reply-ack.
  EXPECT_FALSE(Decode(":WXBOT    :ack12").replyAck);
}

TEST(AprsWeatherTest, AWeatherSymbolWithoutDataIsAPosition) {
  const AprsResult none = Decode("!5420.00N/01008.00E_.../...");
  EXPECT_EQ(none.type, T::Position);
  EXPECT_FALSE(none.hasWeather);
  EXPECT_FALSE(none.courseDeg);
  EXPECT_FALSE(Decode("!5420.00N/01008.00E_").hasWeather);
  // One value makes it a report.
  const AprsResult one = Decode("!5420.00N/01008.00E_.../...t050");
  ASSERT_TRUE(one.hasWeather);
  EXPECT_EQ(*one.weather.temperatureC, 10);
  EXPECT_FALSE(one.weather.windSpeedKmh);
}

TEST(AprsWeatherTest, PositionWeatherOfTheSuite) {
  // perl-aprs-fap t/30decode-wx-basic.t: wind in m/s, temperature in C, rain in mm there.
  const AprsResult r = Decode("=6030.35N/02443.91E_150/002g004t039r001P002p004h97b10125XRSW", "BEACON-15");
  ASSERT_TRUE(r.hasWeather);
  const AprsWeather& w = r.weather;
  EXPECT_EQ(Fixed(*r.latitude, "60.5058"), "60.5058");
  EXPECT_EQ(*w.windDirectionDeg, 150);
  EXPECT_EQ(Fixed(*w.windSpeedKmh / 3.6, "0.9"), "0.9");
  EXPECT_EQ(Fixed(*w.windGustKmh / 3.6, "1.8"), "1.8");
  EXPECT_EQ(Fixed(*w.temperatureC, "3.9"), "3.9");
  EXPECT_EQ(*w.humidityPct, 97);
  EXPECT_EQ(Fixed(*w.pressureHpa, "1012.5"), "1012.5");
  EXPECT_EQ(Fixed(*w.rain24hMm, "1.0"), "1.0");
  EXPECT_EQ(Fixed(*w.rain1hMm, "0.3"), "0.3");
  EXPECT_EQ(Fixed(*w.rainMidnightMm, "0.5"), "0.5");
  EXPECT_EQ(w.software.View(), "XRSW");
  EXPECT_FALSE(r.courseDeg);
  EXPECT_FALSE(r.speedKmh);
}

TEST(AprsWeatherTest, CompressedWeatherAndTrailingComment) {
  const AprsResult r = Decode("@011444z/:JF!T/W-_e!bg000t054r000p010P010h65b10073WS 2300 {UIV32N}", "APU25N");
  ASSERT_TRUE(r.hasWeather);
  EXPECT_EQ(r.symbolCode, '_');
  EXPECT_EQ(Fixed(*r.weather.temperatureC, "12.2"), "12.2");
  EXPECT_EQ(*r.weather.humidityPct, 65);
  EXPECT_EQ(Fixed(*r.weather.pressureHpa, "1007.3"), "1007.3");
  EXPECT_EQ(r.comment.View(), "WS 2300 {UIV32N}");
  const AprsResult second =
      Decode("@101317z6024.78N/02503.97E_156/001g005t038r000p000P000h91b10093/type ?sade for more wx info");
  EXPECT_EQ(*second.weather.windDirectionDeg, 156);
  EXPECT_EQ(Fixed(*second.weather.windSpeedKmh / 3.6, "0.4"), "0.4");
  EXPECT_EQ(Fixed(*second.weather.windGustKmh / 3.6, "2.2"), "2.2");
  EXPECT_EQ(Fixed(*second.weather.temperatureC, "3.3"), "3.3");
  EXPECT_EQ(second.comment.View(), "/type ?sade for more wx info");
}

TEST(AprsWeatherTest, PositionlessReportOfTheSpecification) {
  const AprsResult r = Decode("_10090556c220s004g005t077r000p000P000h50b09900wRSW");
  ASSERT_FALSE(r.HasError());
  EXPECT_EQ(r.type, T::Weather);
  EXPECT_EQ(r.timestamp.kind, AprsTimestampKind::MonthDayHourMinute);
  EXPECT_EQ(r.timestamp.month, 10);
  EXPECT_EQ(r.timestamp.minute, 56);
  EXPECT_EQ(*r.weather.windDirectionDeg, 220);
  EXPECT_EQ(Fixed(*r.weather.windSpeedKmh, "6.4"), "6.4");  // 4 mph
  EXPECT_EQ(Fixed(*r.weather.windGustKmh, "8.0"), "8.0");
  EXPECT_EQ(Fixed(*r.weather.temperatureC, "25.0"), "25.0");
  EXPECT_EQ(*r.weather.humidityPct, 50);
  EXPECT_EQ(Fixed(*r.weather.pressureHpa, "990.0"), "990.0");
  EXPECT_EQ(r.weather.software.View(), "wRSW");
  // Luminosity, snow, the rain counter and a negative temperature.
  const AprsResult more = Decode("_10090556c...s...t-05L123s002#045");
  EXPECT_EQ(Fixed(*more.weather.temperatureC, "-20.6"), "-20.6");
  EXPECT_EQ(*more.weather.luminosityWm2, 123);
  EXPECT_EQ(Fixed(*more.weather.snow24hCm, "5.08"), "5.08");
  EXPECT_EQ(*more.weather.rainCounter, 45);
  EXPECT_FALSE(more.weather.windDirectionDeg);
  EXPECT_EQ(*Decode("_10090556c220s004l020h00").weather.luminosityWm2, 1020);
  EXPECT_EQ(*Decode("_10090556c220s004l020h00").weather.humidityPct, 100);
}

TEST(AprsTelemetryTest, ReportsOfTheSuite) {
  // perl-aprs-fap t/53decode-tlm.t
  const AprsResult r = Decode("T#324,000,038,255,.12,50.12,01000001");
  ASSERT_FALSE(r.HasError());
  EXPECT_EQ(r.type, T::Telemetry);
  EXPECT_EQ(r.telemetry.sequence.View(), "324");
  EXPECT_EQ(*r.telemetry.values[1], 38);
  EXPECT_EQ(*r.telemetry.values[3], 0.12);
  EXPECT_EQ(*r.telemetry.values[4], 50.12);
  EXPECT_EQ(*r.telemetry.bits, 0b01000001);

  const AprsResult relaxed = Decode("T#1,-1,2147483647,-2147483648,0.000001,-0.0000001,01000001 comment");
  EXPECT_EQ(*relaxed.telemetry.values[0], -1);
  EXPECT_EQ(*relaxed.telemetry.values[2], -2147483648.0);
  EXPECT_EQ(*relaxed.telemetry.values[4], -0.0000001);
  EXPECT_EQ(relaxed.comment.View(), "comment");

  const AprsResult shortest = Decode("T#001,42");
  EXPECT_EQ(*shortest.telemetry.values[0], 42);
  EXPECT_FALSE(shortest.telemetry.values[1]);
  EXPECT_FALSE(shortest.telemetry.bits);

  const AprsResult gaps = Decode("T#1,1,,3,,5");
  EXPECT_EQ(*gaps.telemetry.values[2], 3);
  EXPECT_FALSE(gaps.telemetry.values[3]);
  EXPECT_EQ(*gaps.telemetry.values[4], 5);

  // A field that is no number is passed over with a warning; the values after it are
  // read (perl-aprs-fap stops at it and takes the rest as a comment, which loses them).
  const AprsResult partial = Decode("T#1,1,f,3");
  EXPECT_FALSE(partial.HasError());
  EXPECT_EQ(AprsErrorCode(partial.warning), "tlm_value_skipped");
  EXPECT_EQ(*partial.telemetry.values[0], 1);
  EXPECT_FALSE(partial.telemetry.values[1]);
  EXPECT_EQ(*partial.telemetry.values[2], 3);
}

TEST(AprsTelemetryTest, SaysWhatIsWrongAndKeepsWhatCanBeRead) {
  // A field that is no number: passed over, the rest read (Direwolf's decode_aprs reads
  // the rest too).
  const AprsResult word = Decode("T#123,abc,2,3,4,5,00000000");
  EXPECT_FALSE(word.HasError());
  EXPECT_EQ(AprsErrorCode(word.warning), "tlm_value_skipped");
  EXPECT_FALSE(word.telemetry.values[0]);
  EXPECT_EQ(*word.telemetry.values[1], 2);
  EXPECT_EQ(*word.telemetry.values[4], 5);
  EXPECT_EQ(*word.telemetry.bits, 0);
  // A report without values keeps its sequence number.
  for (const std::string_view info : {"T#123", "T#123,"}) {
    const AprsResult bare = Decode(info);
    EXPECT_FALSE(bare.HasError()) << info;
    EXPECT_EQ(AprsErrorCode(bare.warning), "tlm_no_values") << info;
    EXPECT_EQ(bare.telemetry.sequence.View(), "123") << info;
    EXPECT_TRUE(bare.telemetry.present);
  }
  // APRS 1.01's MIC sequence may run into the first value.
  const AprsResult mic = Decode("T#MIC199,000,255,073,123,01101001");
  EXPECT_EQ(mic.telemetry.sequence.View(), "MIC");
  EXPECT_EQ(*mic.telemetry.values[0], 199);
  EXPECT_EQ(*mic.telemetry.bits, 0b01101001);
  EXPECT_EQ(AprsErrorCode(Decode("T#,1").error), "tlm_inv");
  EXPECT_EQ(AprsErrorCode(Decode("T#123456,1").error), "tlm_inv");
}

TEST(AprsTelemetryTest, DefinitionsScaleLaterReportsOfTheStation) {
  // The APRS 1.01 example: N0QBF-11 describes its balloon.
  AprsTelemetryStore store;
  for (const char* message :
       {":N0QBF-11 :PARM.Battery,Btemp,ATemp,Pres,Alt,Camra,Chut,Sun,10m,ATV",
        ":N0QBF-11 :UNIT.Volts,deg.F,deg.F,Mbar,Kft,Click,OPEN,on,on,hi",
        ":N0QBF-11 :EQNS.0,5.2,0,0,.53,-32,3,4.39,49,-32,3,18,1,2,3", ":N0QBF-11 :BITS.10110000,N0QBF's Big Balloon"}) {
    const AprsResult definition = Decode(message, "APRS", "N0QBF-11");
    ASSERT_FALSE(definition.HasError()) << message;
    EXPECT_EQ(definition.type, T::TelemetryDefinition);
    store.Take(definition, "N0QBF-11");
  }
  const AprsResult r = Decode("T#005,199,000,255,073,123,01101001", "APRS", "N0QBF-11", &store);
  ASSERT_TRUE(r.telemetry.hasDefinition);
  EXPECT_EQ(Fixed(*r.telemetry.scaled[0], "1034.8"), "1034.8");  // 5.2 * 199
  EXPECT_EQ(Fixed(*r.telemetry.scaled[1], "-32.00"), "-32.00");
  EXPECT_EQ(Fixed(*r.telemetry.scaled[2], "196243.45"), "196243.45");  // 3*255^2 + 4.39*255 + 49
  EXPECT_EQ(r.telemetry.definition.names[0].View(), "Battery");
  EXPECT_EQ(r.telemetry.definition.units[1].View(), "deg.F");
  EXPECT_EQ(r.telemetry.definition.project.View(), "N0QBF's Big Balloon");
  EXPECT_EQ(r.telemetry.definition.bitSense, 0b10110000);
  // Another station's report stays raw.
  EXPECT_FALSE(Decode("T#005,199,000,255,073,123,01101001", "APRS", "N0QBF-12", &store).telemetry.hasDefinition);
}

TEST(AprsTelemetryStoreTest, DropsTheStationHeardLongestAgo) {
  AprsTelemetryStore store(3);
  AprsTelemetryDefinition d;
  d.names[0].Assign("V");
  store.Apply("A", d, 'P');
  store.Apply("B", d, 'P');
  store.Apply("C", d, 'P');
  store.Heard("A");  // A is now heard more recently than B
  store.Apply("D", d, 'P');
  EXPECT_EQ(store.Size(), 3u);
  EXPECT_NE(store.Find("A"), nullptr);
  EXPECT_EQ(store.Find("B"), nullptr);
  EXPECT_NE(store.Find("C"), nullptr);
  EXPECT_NE(store.Find("D"), nullptr);
  // At the default bound the store never holds more than 1,000 stations.
  AprsTelemetryStore full;
  for (int i = 0; i < 1500; ++i) full.Apply("S" + std::to_string(i), d, 'P');
  EXPECT_EQ(full.Size(), 1000u);
  EXPECT_EQ(full.Find("S0"), nullptr);
  EXPECT_NE(full.Find("S1499"), nullptr);
}

TEST(AprsOtherTypesTest, StatusQueryCapabilitiesObjectsAndThirdParty) {
  const AprsResult status = Decode(">092345zNet Control Center");
  EXPECT_EQ(status.type, T::Status);
  EXPECT_EQ(status.timestamp.kind, AprsTimestampKind::DayHourMinuteZulu);
  EXPECT_EQ(status.status.View(), "Net Control Center");
  const AprsResult beam = Decode(">IO91SX/G^B7");
  EXPECT_EQ(beam.locator.View(), "IO91SX");
  EXPECT_EQ(*beam.beamHeadingDeg, 110);
  EXPECT_EQ(*beam.erpW, 490);
  // The Go port's status test: the text after the timestamp is kept whole.
  EXPECT_EQ(Decode(">121314z>>Nashville,TN>>Toronto,ON").status.View(), ">>Nashville,TN>>Toronto,ON");

  const AprsResult query = Decode("?APRS?");
  EXPECT_EQ(query.type, T::Query);
  EXPECT_EQ(query.query.View(), "APRS");
  EXPECT_EQ(Decode(":N0CALL   :?APRSP").query.View(), "APRSP");
  const AprsResult caps = Decode("<IGATE,MSG_CNT=43,LOC_CNT=14");
  EXPECT_EQ(caps.type, T::Capabilities);
  EXPECT_EQ(caps.status.View(), "IGATE,MSG_CNT=43,LOC_CNT=14");

  const AprsResult killed = Decode(";LEADER   _092345z4903.50N/07201.75W>088/036");
  EXPECT_EQ(killed.name.View(), "LEADER   ");
  EXPECT_FALSE(killed.alive);
  const AprsResult item = Decode(")AID #2_4903.50N/07201.75WA");
  EXPECT_EQ(item.name.View(), "AID #2");
  EXPECT_FALSE(item.alive);

  const AprsResult third = Decode("}DL1ABC-9>APDW16,TCPIP,DB0XYZ*::DL2ABC-7 :Hallo{12");
  EXPECT_EQ(third.type, T::Message);
  EXPECT_EQ(third.thirdPartyDepth, 1);
  EXPECT_EQ(third.thirdPartyHeader.View(), "DL1ABC-9>APDW16,TCPIP,DB0XYZ*");
  EXPECT_EQ(third.text.View(), "Hallo");
  EXPECT_EQ(third.device.View(), "WB2OSZ DireWolf");
  EXPECT_EQ(Decode("}A>B:}C>D:!4903.50N/07201.75W-").thirdPartyDepth, 2);

  EXPECT_EQ(Decode("{Q1qwerty").type, T::UserDefined);
  EXPECT_EQ(Decode("Hello world").type, T::None);
  EXPECT_EQ(Decode("").type, T::None);
  EXPECT_EQ(Decode("Wow! what a day").type, T::None);  // a '!' that starts no position
}

TEST(AprsDeviceTest, TocallsAndMicEMarks) {
  EXPECT_EQ(Decode("!5420.00N/01008.00E-Test APRS", "APDW16").device.View(), "WB2OSZ DireWolf");
  EXPECT_EQ(Decode("!5420.00N/01008.00E-", "APK004").device.View(), "Kenwood TH-D74");
  EXPECT_EQ(Decode("!5420.00N/01008.00E-", "APX219").device.View(), "Open Source Xastir");
  EXPECT_EQ(Decode("!5420.00N/01008.00E-", "APZ123").device.View(), "Unknown Experimental");
  EXPECT_EQ(Decode("!5420.00N/01008.00E-", "APU25N-3").device.View(), "Roger Barker, G4IDE UI-View32");
  EXPECT_EQ(Decode("!5420.00N/01008.00E-", "BEACON").device.View(), "");
  // Wildcards in the first three characters, and a tocall outside AP.
  EXPECT_EQ(Decode("!5420.00N/01008.00E-", "AP123D").device.View(), "Painter Engineering uSmartDigi D-Gate");
  EXPECT_EQ(Decode("!5420.00N/01008.00E-", "PSKAPR").device.View(), "Open Source PSKmail");
  EXPECT_EQ(Decode("!5420.00N/01008.00E-", "APAGW").device.View(), "SV2AGW AGWtracker");
  EXPECT_EQ(Decode("`c51!f?>/]\"3x}=", "TQ4W2V").device.View(), "Kenwood TM-D710");
  EXPECT_EQ(Decode("'I',l \x1C>/]", "SX15S6").device.View(), "Kenwood TM-D700");
  EXPECT_EQ(Decode("`c51!f?>/`Hello_%", "TQ4W2V").device.View(), "Yaesu FTM-400DR");
  EXPECT_EQ(Decode("`c51!f?>/>Hi^", "TQ4W2V").device.View(), "Kenwood TH-D74");
}

TEST(AprsMicETest, MessageBits) {
  // TQ4W2V: T, Q, 4 -> standard bits 1, 1, 0: En Route.
  const AprsResult r = Decode("`c51!f?>/]\"3x}=", "TQ4W2V");
  EXPECT_EQ(r.micEMessage, 0b110);
  EXPECT_FALSE(r.micECustom);
  EXPECT_EQ(MicEMessageName(0b110, false).View(), "Unterwegs");
  EXPECT_EQ(MicEMessageName(0, false).View(), "Notfall");
  const AprsResult custom = Decode("`c51!f?>/]", "AB1W2V");
  EXPECT_TRUE(custom.micECustom);
  EXPECT_EQ(custom.micEMessage, 0b110);
}

struct MalformedCase {
  const char* name;
  const char* destination;
  std::string_view info;
  AprsDataType type;
  const char* code;  // the error's code for the JSON output
};

class AprsMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(AprsMalformedTest, GivesAReasonAndNoPosition) {
  const MalformedCase& c = GetParam();
  const AprsResult r = Decode(c.info, c.destination);
  EXPECT_EQ(AprsErrorCode(r.error), c.code);
  EXPECT_FALSE(AprsErrorText(r.error).empty());
  EXPECT_EQ(r.type, c.type);
  EXPECT_FALSE(r.HasPosition());
}

const MalformedCase kMalformedCases[] = {
    // perl-aprs-fap t/10badpacket.t, t/23decode-mice.t, t/53decode-tlm.t and the Go port
    {"fap_bad_location", "BEACON-15", "!60ff.51N/0250akh3r99hfae", T::Position, "loc_inv"},
    {"fap_mice_bad_table", "5U2V08", "`'O<l!{,,\"4R}", T::MicE, "sym_inv_table"},
    {"fap_telemetry_lone_minus", "APRS", "T#1,1,-,3", T::Telemetry, "tlm_inv_value"},
    {"fap_telemetry_unfinished", "APRS", "T#1,1,-1.,3", T::Telemetry, "tlm_inv_value"},
    {"fap_item_short", "APRS", ")short", T::Item, "item_inv"},
    {"fap_message_short", "APRS", ":N0CALL  ", T::Message, "msg_inv"},
    {"fap_message_no_colon", "APRS", ":N0CALL  XHello world", T::Message, "msg_inv"},
    // more broken forms
    {"mice_bad_destination", "APRS", "`c51!f?>/]", T::MicE, "mice_inv"},
    {"mice_destination_letters", "TQ4A2V", "`c51!f?>/]", T::MicE, "mice_inv"},
    {"mice_short", "TQ4W2V", "`c51!", T::MicE, "mice_short"},
    {"bad_timestamp", "APRS", "/992345z4903.50N/07201.75W>", T::Position, "timestamp_inv_loc"},
    {"short_position", "APRS", "!4903.50N/0720", T::Position, "loc_short"},
    {"latitude_over_90", "APRS", "!9903.50N/07201.75W>", T::Position, "loc_inv"},
    {"minutes_over_60", "APRS", "!4963.50N/07201.75W>", T::Position, "loc_inv"},
    {"bad_table", "APRS", "!4903.50N#07201.75W>", T::Position, "sym_inv_table"},
    {"bad_compressed", "APRS", "!/5L!\x7f<*e7>", T::Position, "comp_short"},
    {"object_short", "APRS", ";LEADER", T::Object, "obj_short"},
    {"object_bad_state", "APRS", ";LEADER   #092345z4903.50N/07201.75W>", T::Object, "obj_inv"},
    {"object_bad_time", "APRS", ";LEADER   *0923x5z4903.50N/07201.75W>", T::Object, "timestamp_inv_obj"},
    {"weather_no_time", "APRS", "_1009", T::Weather, "timestamp_inv_wx"},
    {"nmea_bad_checksum", "APRS", "$GPRMC,145526,A,3349.0378,N,08406.2617,W,23.726,27.9,121207,4.9,W*7B", T::Nmea,
     "nmea_inv_cksum"},
    {"nmea_no_fix", "APRS", "$GPRMC,145526,V,3349.0378,N,08406.2617,W,23.726,27.9,121207,4.9,W", T::Nmea, "nmea_nofix"},
    {"third_party_bad_header", "APRS", "}garbage", T::ThirdParty, "tp_inv"},
    {"third_party_too_deep", "APRS", "}A>B:}C>D:}E>F:}G>H:!4903.50N/07201.75W-", T::ThirdParty, "tp_too_deep"},
    {"locator_bad", "APRS", "[XX99", T::Maidenhead, "locator_inv"},
    {"query_unclosed", "APRS", "?APRS", T::Query, "query_inv"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AprsMalformedTest, ::testing::ValuesIn(kMalformedCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(AprsMalformedTest, EveryPrefixOfEveryCaseDecodesWithoutHarm) {
  // Cut anywhere, a packet gives a result or a reason; the asan build checks the reads.
  for (const PositionCase& c : kPositionCases)
    for (std::size_t n = 0; n <= c.info.size(); ++n) {
      const AprsResult r = Decode(c.info.substr(0, n), c.destination);
      if (r.HasPosition()) {
        EXPECT_LE(*r.latitude, 90.0);
        EXPECT_LE(*r.longitude, 180.0);
      }
    }
}

}  // namespace
}  // namespace qw
