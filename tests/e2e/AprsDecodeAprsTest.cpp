// Quelwick's APRS decoder against a decoder nobody here wrote: Debian's direwolf ships
// decode_aprs, which reads TNC2 lines on stdin and prints for each the packet, then the
// data type and symbol, then position, speed, course and altitude. For packets of every
// data type the values must agree within the precision of the format; where the two
// disagree, the case names who is right by APRS 1.01 and 1.2. Beyond those, the device,
// the comment left after the fields (where a case gives it), Mic-E messages, weather
// direction, wind and temperature, telemetry, object names and acknowledged numbers are
// compared.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "aprs/Aprs.h"
#include "testsupport/Process.h"
#include "testsupport/TempDir.h"

namespace qw {
namespace {

using test::ProcessResult;
using test::RunProcess;

struct Case {
  std::string_view packet;  // TNC2: SOURCE>DESTINATION,PATH:information
  const char* theirType;    // how decode_aprs's second line starts
  AprsDataType ours;
  // Empty when the two agree on everything compared; else who is right, and why.
  const char* disagreement = "";
  // When set: the comment both leave after the fields.
  const char* comment = nullptr;
};

const Case kCases[] = {
    {"N0CALL>APDW16:/092345z4903.50N/07201.75W>088/036/A=001234", "Position with time", AprsDataType::Position},
    {"N0CALL>APK004:=4903.50N/07201.75W-", "Position", AprsDataType::Position},
    {"N0CALL>APRS:!49  .  N/072  .  W-", "Position", AprsDataType::Position},
    {"N0CALL>APRS:!4903.50N/07201.75W#PHG5132", "Position", AprsDataType::Position},
    {"N0CALL>APRS:!4903.50N/07201.75W\\088/036/270/729", "Position", AprsDataType::Position},
    {"N0CALL>APRS:!/5L!!<*e7OS]S", "Position", AprsDataType::Position},
    {"N0CALL>APRS:=/5L!!<*e7>7P[", "Position", AprsDataType::Position},
    {"N0CALL>APRS:=/5L!!<*e7>{?!", "Position", AprsDataType::Position},
    {"OH2LCQ-10>APZMDR:!//zPHTfVv>!V_ Tero", "Position", AprsDataType::Position},
    {"N0CALL>APRS:!4903.50N/07201.75W-Test /A=-00100", "Position", AprsDataType::Position,
     "altitude: decode_aprs 1.6 reads no negative /A= value; APRS 1.01 writes the altitude in feet as "
     "six characters, below sea level with a leading minus (-00100 is -100 ft): Quelwick is right"},
    {"N0CALL>APRS:@092345/4903.50N/07201.75W_220/004g005t077r000p000P000h50b09900wRSW", "Weather Report",
     AprsDataType::Position,
     "wind speed: decode_aprs reads the 004 after the wind direction as knots (4.6 mph); in APRS 1.01 the "
     "weather report gives the sustained wind there in mph: Quelwick (4 mph = 6.4 km/h) is right"},
    {"OH7LZB-13>SX15S6:'I',l \x1C>/]", "MIC-E", AprsDataType::MicE},
    {"OH7LZB-2>TQ4W2V,WIDE2-1:`c51!f?>/]\"3x}=", "MIC-E", AprsDataType::MicE},
    {"OH2JCQ-9>VP1U88:'5'9\"^Rj/]\"4-}Foo !w66!Bar", "MIC-E", AprsDataType::MicE},
    {"N0CALL>APRS:;LEADER   *092345z4903.50N/07201.75W>088/036", "Object", AprsDataType::Object},
    {"N0CALL>APRS:;LEADER   _092345z4903.50N/07201.75W>088/036", "Killed Object", AprsDataType::Object},
    {"N0CALL>APRS:)AID #2!4903.50N/07201.75WA", "Item", AprsDataType::Item},
    {"N0CALL>APRS::WU2Z     :Testing{003", "APRS Message 003", AprsDataType::Message},
    {"N0CALL>APRS::BLN3     :Snow expected", "APRS Message", AprsDataType::Bulletin},
    {"N0CALL>APRS:>IO91SX/G", "Status Report", AprsDataType::Status},
    {"N0CALL>APRS:_10090556c220s004g005t077r000p000P000h50b09900wRSW", "Positionless Weather Report",
     AprsDataType::Weather},
    {"N0CALL>APRS:T#005,199,000,255,073,123,01101001", "Telemetry", AprsDataType::Telemetry},
    {"N0CALL>APRS:$GPRMC,145526,A,3349.0378,N,08406.2617,W,23.726,27.9,121207,4.9,W*7A", "Raw GPS data",
     AprsDataType::Nmea},
    {"N0CALL>APRS:$GPGGA,102705,5157.9762,N,00029.3256,W,1,04,2.0,75.7,M,47.6,M,,*62", "Raw GPS data",
     AprsDataType::Nmea},
    {"N0CALL>APRS:<IGATE,MSG_CNT=43,LOC_CNT=14", "Station Capabilities", AprsDataType::Capabilities},
    {"N0CALL>APRS:?APRS?", "General Query", AprsDataType::Query},
    {"N0CALL>APRS:[IO91SX] 35 miles NNW of London", "Unknown APRS Data Type Indicator", AprsDataType::Maidenhead,
     "type: decode_aprs does not know '['; APRS 1.01 defines it as the Maidenhead locator beacon, whose position "
     "is the square's centre: Quelwick is right"},
    {"N0CALL>APRS:}DL1ABC-9>APDW16,TCPIP,DB0XYZ*:!5420.00N/01008.00E-inner", "Third Party Header",
     AprsDataType::Position,
     "type: decode_aprs stops at the third-party header; APRS 1.01 carries a whole packet after it, "
     "which Quelwick decodes (a position here): Quelwick is right"},
    // APRS 1.01's Mic-E example, and the APRS 1.2 device marks, which leave the comment.
    {"N0CALL>S32U6T:`(_fn\"Oj/", "MIC-E", AprsDataType::MicE},
    {"N0CALL>T2SP0W:`(_fn\"Oj/]Going home=", "MIC-E", AprsDataType::MicE, "", "Going home"},
    {"N0CALL>T2SP0W:`(_fn\"Oj/`Mobile_%", "MIC-E", AprsDataType::MicE, "", "Mobile"},
    {"N0CALL>T2SP0W:`(_fn\"Oj/>Hello^", "MIC-E", AprsDataType::MicE, "", "Hello"},
    {"N0CALL>T2SP0W:`(_fn\"Oj/]\"4-}Going home=", "MIC-E", AprsDataType::MicE, "", "Going home"},
    // Base-91 comment telemetry (APRS 1.2), with a DAO after it.
    {"N0CALL>APRS:!4903.50N/07201.75W-hello |!!!!!\"!#!$!%!&|", "Position", AprsDataType::Position, "", "hello"},
    {"N0CALL>APRS:!4903.50N/07201.75W-Test |!!!\"|!W52!", "Position", AprsDataType::Position, "", "Test"},
    {"N0CALL>APRS:!4903.50N/07201.75W#PHG51324/comment", "Position", AprsDataType::Position,
     "comment: decode_aprs leaves \"4/comment\"; APRS 1.2's PHGphgdR/ makes the 4 the beacon rate "
     "(4 an hour): Quelwick is right"},
    // Telemetry read in part, and without values.
    {"N0CALL>APRS:T#123,abc,2,3,4,5,00000000", "Telemetry", AprsDataType::Telemetry},
    {"N0CALL>APRS:T#123", "Telemetry", AprsDataType::Telemetry},
    {"N0CALL>APRS::WXBOT    :ackAB}CD", "ACK message", AprsDataType::Message,
     "ack: decode_aprs takes AB}CD whole as the number; in the reply-ack form ackMM}AA the number acknowledged is "
     "MM (AB), AA (CD) the reply-ack: Quelwick is right"},
    {"N0CALL>APRS:;X1323381 *092345z4903.50N/07201.75W>", "Object", AprsDataType::Object},
    {"N0CALL>APRS:!5420.00N/01008.00E_.../...", "Weather Report", AprsDataType::Position,
     "type: decode_aprs calls a weather symbol without a single value a weather report; there is no weather in "
     "it, only a position: Quelwick is right"},
    // Announcements, telemetry definitions (APRS 1.01's balloon), user-defined data, an
    // identifier neither decodes, a status with time, a directed query, the hms form,
    // a DAO.
    {"N0CALL>APRS::BLNQ     :Mt St Helen digi will be QRT this weekend", "APRS Message", AprsDataType::Announcement},
    {"N0CALL>APRS::N0QBF-11 :PARM.Battery,Btemp,ATemp,Pres,Alt,Camra,Chut,Sun,10m,ATV",
     "Telemetry Parameter Name Message", AprsDataType::TelemetryDefinition},
    {"N0CALL>APRS::N0QBF-11 :UNIT.Volts,deg.F,deg.F,Mbar,Kft,Click,OPEN,on,on,hi", "Telemetry Unit/Label Message",
     AprsDataType::TelemetryDefinition},
    {"N0CALL>APRS::N0QBF-11 :EQNS.0,5.2,0,0,.53,-32,3,4.39,49,-32,3,18,1,2,3", "Telemetry Equation Coefficents Message",
     AprsDataType::TelemetryDefinition},
    {"N0CALL>APRS::N0QBF-11 :BITS.10110000,N0QBF's Big Balloon", "Telemetry Bit Sense/Project Name Message",
     AprsDataType::TelemetryDefinition},
    {"N0CALL>APRS:{Q1qwerty", "User-Defined Data", AprsDataType::UserDefined},
    {"N0CALL>APRS:#W1", "Unknown APRS Data Type Indicator", AprsDataType::Other},
    {"N0CALL>APRS:>092345zNet Control Center", "Status Report", AprsDataType::Status},
    {"N0CALL>APRS::N0CALL   :?APRSP", "Directed Station Query", AprsDataType::Message},
    {"N0CALL>APRS:$GPGLL,4916.45,N,12311.12,W,225444,A", "Unknown APRS Data Type Indicator", AprsDataType::Nmea,
     "type: decode_aprs reads no GLL sentence; APRS 1.01 names GLL among the NMEA sentences a station may send "
     "(its position here): Quelwick is right"},
    {"N0CALL>APRS:/234517h4903.50N/07201.75W>", "Position with time", AprsDataType::Position},
    {"N0CALL>APRS:!4903.50N/07201.75W>088/036/A=001234 Test!W52!", "Position", AprsDataType::Position, "", "Test"},
    // The Peet Bros Ultimeter formats.
    {"N0CALL>APRS:!!000000A600B50000----------------001C01D500000017", "Ultimeter", AprsDataType::Weather,
     "ultimeter wind: decode_aprs takes the wind of the moment (the first field, 0); APRS's wind speed is the "
     "sustained one-minute wind, the record's last field (2.3 km/h): Quelwick is right"},
    {"N0CALL>APRS:$ULTW0031003702CE0069----000086A00001----011901CC00000005", "Ultimeter", AprsDataType::Weather,
     "weather: decode_aprs names the packet but reads none of its fields, which APRS 1.01 gives: Quelwick is right"},
};

// decode_aprs's names of the symbols the cases use.
const std::map<std::pair<char, char>, std::string> kSymbolNames = {
    {{'/', '-'}, "House"},
    {{'/', '>'}, "normal car (side view)"},
    {{'/', '_'}, "WEATHER Station"},
    {{'/', 'O'}, "Balloon"},
    {{'/', 'A'}, "Aid station"},
    {{'/', '#'}, "DIGI"},
    {{'/', '\\'}, "Triangle DF"},
    {{'/', 'G'}, "Grid Square"},
    {{'/', 'j'}, "JEEP"},
};

// Mic-E messages in decode_aprs's words, by their three bits.
const char* const kMicEMessages[] = {"Emergency", "Priority",   "Special",  "Committed",
                                     "Returning", "In Service", "En Route", "Off Duty"};

std::string WithoutColours(const std::string& text) {
  static const std::regex kEscape("\x1b\\[[0-9;]*[A-Za-z]");
  return std::regex_replace(text, kEscape, "");
}

// What decode_aprs printed for one packet: its second line (after the complaints it
// prints first, which have no ", "), and the lines after it, the last on its own.
struct Theirs {
  std::string type;
  std::string values;
  std::string last;
};

// Runs decode_aprs on the cases; each block of its output starts with the packet as
// read (a control byte may be missing from it, the header never is).
std::vector<Theirs> RunDecodeAprs() {
  std::string input;
  for (const Case& c : kCases) input += std::string(c.packet) + "\n";
  ProcessResult run = RunProcess({{"decode_aprs"}, "", {}, input});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  std::vector<std::string> lines;
  std::string line;
  for (char c : WithoutColours(run.output)) {
    if (c != '\n') {
      line += c;
      continue;
    }
    if (!line.empty() && line.rfind("DEBUG:", 0) != 0) lines.push_back(line);
    line.clear();
  }
  std::vector<Theirs> blocks;
  std::size_t at = 0;
  for (const Case& c : kCases) {
    const std::string header(c.packet.substr(0, c.packet.find(':') + 1));
    while (at < lines.size() && lines[at].rfind(header, 0) != 0) ++at;
    if (at >= lines.size()) break;
    Theirs block;
    ++at;
    while (at + 1 < lines.size() && lines[at].find(", ") == std::string::npos) ++at;
    if (at < lines.size()) block.type = lines[at++];
    const std::size_t next = &c + 1 < std::end(kCases) ? (&c + 1)->packet.find(':') + 1 : 0;
    const std::string nextHeader = next ? std::string((&c + 1)->packet.substr(0, next)) : std::string();
    while (at < lines.size() && (nextHeader.empty() || lines[at].rfind(nextHeader, 0) != 0)) {
      block.last = lines[at];
      block.values += lines[at++] + " | ";
    }
    blocks.push_back(block);
  }
  return blocks;
}

// "N 49 03.5000, W 072 01.7500" in decode_aprs's third line, as degrees.
bool TheirPosition(const std::string& values, double& lat, double& lon) {
  static const std::regex kPosition("([NS]) (\\d+) ([\\d.]+), ([EW]) (\\d+) ([\\d.]+)");
  std::smatch m;
  if (!std::regex_search(values, m, kPosition)) return false;
  lat = (std::stod(m[2]) + std::stod(m[3]) / 60) * (m[1] == "S" ? -1 : 1);
  lon = (std::stod(m[5]) + std::stod(m[6]) / 60) * (m[4] == "W" ? -1 : 1);
  return true;
}

bool TheirNumber(const std::string& values, const std::string& pattern, double& value) {
  std::smatch m;
  if (!std::regex_search(values, m, std::regex(pattern))) return false;
  value = std::stod(m[1]);
  return true;
}

// decode_aprs's comment line: a blank at either end is written <0x20>.
std::string TheirComment(std::string last) {
  for (std::size_t at; (at = last.find("<0x20>")) != std::string::npos;) last.replace(at, 6, " ");
  const std::size_t first = last.find_first_not_of(' ');
  const std::size_t end = last.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : last.substr(first, end - first + 1);
}

std::string ProgramPath(const char* name) {
  ProcessResult which = RunProcess({{"sh", "-c", std::string("command -v ") + name}, "", {}, ""});
  return which.exitCode == 0 ? which.output : "";
}

TEST(AprsAgainstDecodeAprs, EveryDataTypeAgreesOrTheDisagreementIsNamed) {
  if (ProgramPath("decode_aprs").empty())
    GTEST_SKIP() << "decode_aprs is not installed (scripts/install-deps.sh installs direwolf)";
  const std::vector<Theirs> theirs = RunDecodeAprs();
  ASSERT_EQ(theirs.size(), std::size(kCases));

  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    const Theirs& t = theirs[i];
    SCOPED_TRACE(std::string(c.packet) + "\n  decode_aprs: " + t.type + " | " + t.values);
    const std::string_view packet = c.packet;
    const std::size_t gt = packet.find('>');
    const std::size_t colon = packet.find(':');
    const std::string_view source = packet.substr(0, gt);
    const std::string_view path = packet.substr(gt + 1, colon - gt - 1);
    const std::string_view destination = path.substr(0, path.find(','));
    const std::string_view info = packet.substr(colon + 1);
    const AprsResult ours = DecodeAprs(ByteView(info), {source, destination}, nullptr);
    ASSERT_FALSE(ours.HasError()) << AprsErrorCode(ours.error);
    const bool disagree = c.disagreement[0] != 0;
    // Where decode_aprs does not decode the type, its symbol and device are not compared.
    const bool sameType = std::string_view(c.disagreement).rfind("type", 0) != 0;

    // The data type.
    EXPECT_EQ(t.type.rfind(c.theirType, 0), 0u);
    EXPECT_EQ(ours.type, c.ours);

    // The symbol, by decode_aprs's name for it.
    if (sameType && ours.symbolCode != 0) {
      const auto name = kSymbolNames.find({ours.symbolTable, ours.symbolCode});
      ASSERT_NE(name, kSymbolNames.end()) << "symbol " << ours.symbolTable << ours.symbolCode;
      EXPECT_NE(t.type.find(name->second), std::string::npos) << name->second;
    }
    if (ours.type == AprsDataType::MicE) {
      EXPECT_NE(t.type.find(kMicEMessages[ours.micEMessage & 7]), std::string::npos);
    }
    // The device, where decode_aprs names one.
    if (sameType && !ours.device.Empty()) {
      const std::string device(ours.device.View());
      const std::string model = device.substr(device.rfind(' ') + 1);
      EXPECT_NE(t.type.find(model), std::string::npos) << device;
    }

    // Position, within the precision of the format (decode_aprs starts an ambiguous
    // position at the square's corner, Quelwick at its middle, as perl-aprs-fap does).
    double lat = 0, lon = 0;
    const bool theirPosition = TheirPosition(t.values, lat, lon);
    if (theirPosition) {
      ASSERT_TRUE(ours.HasPosition());
      const double tolerance = ours.resolutionM / 111120.0 + 1e-5;
      EXPECT_NEAR(*ours.latitude, lat, tolerance);
      EXPECT_NEAR(*ours.longitude, lon, tolerance / std::cos(lat * 3.14159265 / 180));
    } else if (!disagree) {
      // Only the types decode_aprs shows no position for.
      EXPECT_TRUE(!ours.HasPosition() || c.ours == AprsDataType::Maidenhead);
    }

    // Speed (decode_aprs: whole MPH), course, altitude (whole feet).
    double mph = 0, course = 0, feet = 0;
    if (TheirNumber(t.values, "(\\d+) MPH", mph)) {
      ASSERT_TRUE(ours.speedKmh);
      EXPECT_NEAR(*ours.speedKmh / 1.609344, mph, 1.0);
    } else {
      EXPECT_FALSE(ours.speedKmh && *ours.speedKmh > 0);
    }
    if (TheirNumber(t.values, "course (\\d+)", course)) {
      ASSERT_TRUE(ours.courseDeg);
      EXPECT_EQ(*ours.courseDeg % 360, static_cast<int>(course) % 360);
    } else {
      EXPECT_FALSE(ours.courseDeg && *ours.courseDeg % 360 != 0);
    }
    if (TheirNumber(t.values, "alt (-?\\d+) ft", feet)) {
      ASSERT_TRUE(ours.altitudeM);
      EXPECT_NEAR(*ours.altitudeM / 0.3048, feet, std::fmax(2.0, std::fabs(feet) * 0.002));
    } else if (!disagree) {
      EXPECT_FALSE(ours.altitudeM);
    }

    const std::string_view topic(c.disagreement);
    // The comment, where the case gives it.
    if (c.comment != nullptr) {
      EXPECT_EQ(ours.comment.View(), c.comment);
      EXPECT_EQ(TheirComment(t.last), c.comment);
    }
    // Weather: direction, wind (decode_aprs in mph) and temperature (in F).
    double direction = 0, windMph = 0, fahrenheit = 0;
    if (TheirNumber(t.values, "wind [\\d.]+ mph, direction (\\d+)", direction)) {
      ASSERT_TRUE(ours.weather.windDirectionDeg);
      EXPECT_NEAR(*ours.weather.windDirectionDeg, direction, 1.0);
    }
    if (topic.rfind("wind", 0) != 0 && topic.rfind("ultimeter wind", 0) != 0 &&
        TheirNumber(t.values, "wind ([\\d.]+) mph", windMph)) {
      ASSERT_TRUE(ours.weather.windSpeedKmh);
      EXPECT_NEAR(*ours.weather.windSpeedKmh / 1.609344, windMph, 0.06);
    }
    if (TheirNumber(t.values, "temperature (-?[\\d.]+)", fahrenheit)) {
      ASSERT_TRUE(ours.weather.temperatureC);
      EXPECT_NEAR(*ours.weather.temperatureC * 9 / 5 + 32, fahrenheit, 0.06);
    }
    // Telemetry: the sequence, each value (decode_aprs writes 0 for one it could not
    // read), the bits.
    double sequence = 0;
    if (TheirNumber(t.values, "Seq=(\\d+)", sequence)) {
      ASSERT_TRUE(ours.telemetry.present);
      EXPECT_EQ(std::stod(std::string(ours.telemetry.sequence.View())), sequence);
      static const std::regex kValue("A(\\d)=(-?[\\d.]+)");
      for (std::sregex_iterator m(t.values.begin(), t.values.end(), kValue), end; m != end; ++m) {
        const std::size_t channel = std::stoul((*m)[1]) - 1;
        EXPECT_EQ(ours.telemetry.values[channel].value_or(0), std::stod((*m)[2])) << (*m)[0];
      }
      static const std::regex kBit("D(\\d)=([01])");
      for (std::sregex_iterator m(t.values.begin(), t.values.end(), kBit), end; m != end; ++m) {
        ASSERT_TRUE(ours.telemetry.bits);
        const int bit = std::stoi((*m)[1]);
        EXPECT_EQ((*ours.telemetry.bits >> (8 - bit)) & 1, std::stoi((*m)[2])) << (*m)[0];
      }
    }
    // An object's name, and the number an acknowledgement answers.
    std::smatch name;
    if (std::regex_search(t.type, name, std::regex("^Object, \"([^\"]*)\""))) {
      std::string trimmed(ours.name.View());
      trimmed.erase(trimmed.find_last_not_of(' ') + 1);
      EXPECT_EQ(trimmed, name[1].str());
    }
    std::smatch acked;
    if (topic.rfind("ack", 0) != 0 && std::regex_search(t.type, acked, std::regex("^ACK message (\\S+) for"))) {
      EXPECT_EQ(std::string(ours.ackId.View()), acked[1].str());
    }

    // The named disagreements hold as described.
    if (std::string_view(c.disagreement).rfind("altitude", 0) == 0) {
      EXPECT_EQ(t.values.find("alt "), std::string::npos);
      ASSERT_TRUE(ours.altitudeM);
      EXPECT_NEAR(*ours.altitudeM, -30.48, 0.01);
    }
    if (topic.rfind("comment", 0) == 0) {
      EXPECT_EQ(TheirComment(t.last), "4/comment");
      EXPECT_EQ(ours.comment.View(), "/comment");
      ASSERT_TRUE(ours.phg);
      EXPECT_EQ(ours.phg->rate, 4);
    }
    if (topic.rfind("ack", 0) == 0) {
      EXPECT_NE(t.type.find("ACK message AB}CD"), std::string::npos);
      EXPECT_EQ(ours.ackId.View(), "AB");
      EXPECT_EQ(ours.replyAckId.View(), "CD");
    }
    if (topic.rfind("ultimeter wind", 0) == 0) {
      EXPECT_NE(t.values.find("wind 0.0 mph"), std::string::npos);
      EXPECT_NEAR(*ours.weather.windSpeedKmh, 2.3, 1e-9);
    }
    if (topic.rfind("weather", 0) == 0) {
      EXPECT_EQ(t.values.find("temperature"), std::string::npos);
      EXPECT_TRUE(ours.hasWeather);
    }
    if (std::string_view(c.disagreement).rfind("wind", 0) == 0) {
      EXPECT_NE(t.values.find("wind 4.6 mph"), std::string::npos);
      ASSERT_TRUE(ours.weather.windSpeedKmh);
      EXPECT_NEAR(*ours.weather.windSpeedKmh / 1.609344, 4.0, 1e-9);
    }
  }
}

}  // namespace
}  // namespace qw
