#pragma once
// AprsResult: everything the APRS decoder found in one frame's information bytes.
// Plain values only (numbers, optionals, ShortText, small fixed arrays), so that the
// display, the JSON output and the heard list read the same fields. Units are fixed:
// degrees (north and east positive), km/h, metres, degrees Celsius, hPa, millimetres.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "aprs/AprsError.h"
#include "support/ShortText.h"

namespace qw {

// The data type of the packet, from its first information byte (or what it carries).
enum class AprsDataType : std::uint8_t {
  None,                 // not APRS: the first byte is no data type identifier
  Position,             // ! = / @, and a position found later in the text (X1J form)
  MicE,                 // ` ' and the old 0x1C 0x1D forms
  Object,               // ;
  Item,                 // )
  Message,              // : to one station, also acknowledgements and rejections
  Bulletin,             // : to BLN0..BLN9 or a group bulletin BLNxNAME
  Announcement,         // : to BLNA..BLNZ
  TelemetryDefinition,  // : PARM. UNIT. EQNS. BITS. to the station they describe
  Status,               // >
  Weather,              // _ positionless weather report, and the Peet Bros Ultimeter ($ULTW, !!)
  Telemetry,            // T#
  ThirdParty,           // } with an inner packet that could not be decoded
  Capabilities,         // <
  Query,                // ? general query, also a directed query in a message
  Nmea,                 // $ raw GPS sentence
  Maidenhead,           // [ locator beacon
  UserDefined,          // {
  Other,                // a known identifier without a decoder (Peet Bros U-II, DF, test data)
};

// How the position was written.
enum class AprsPositionFormat : std::uint8_t { None, Uncompressed, Compressed, MicE, Nmea, Maidenhead };

// What a message carries besides text.
enum class AprsMessageKind : std::uint8_t { Text, Ack, Reject };

// Timestamps come in three forms (and the month form of positionless weather).
enum class AprsTimestampKind : std::uint8_t {
  None,
  DayHourMinuteZulu,
  DayHourMinuteLocal,
  HourMinuteSecond,
  MonthDayHourMinute
};

struct AprsTimestamp {
  AprsTimestampKind kind = AprsTimestampKind::None;
  std::uint8_t month = 0;  // MonthDayHourMinute only
  std::uint8_t day = 0;    // the day forms
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;  // HourMinuteSecond only
};

// PHGphgd: power, height above average terrain, gain, directivity.
struct AprsPhg {
  std::uint16_t powerW = 0;
  std::uint32_t heightM = 0;  // converted from feet, rounded
  std::uint8_t gainDb = 0;
  std::uint16_t directivityDeg = 0;  // 0 = omnidirectional
  std::uint8_t rate = 0;             // beacons per hour from the fifth character (PHGphgdR/), 0 when none
};

// DFSshgd: signal strength, height, gain, directivity of a DF report.
struct AprsDfs {
  std::uint8_t strengthS = 0;
  std::uint32_t heightM = 0;
  std::uint8_t gainDb = 0;
  std::uint16_t directivityDeg = 0;
};

// Area object (symbol \l): Tyy/Cxx after the position.
struct AprsArea {
  std::uint8_t shape = 0;   // 0 circle, 1 line (right), 2 ellipse, 3 triangle, 4 box, 5 colour-filled circle, ...
  bool filled = false;      // shapes 5..9 are the filled forms of 0..4
  double latOffsetDeg = 0;  // yy squared over 100 of a degree
  double lonOffsetDeg = 0;
  std::uint8_t colour = 0;                   // Cxx
  std::optional<double> corridorWidthMiles;  // {www} of the line shapes
};

// Every weather field APRS 1.01 defines, each optional.
struct AprsWeather {
  std::optional<std::uint16_t> windDirectionDeg;
  std::optional<double> windSpeedKmh;  // sustained one-minute wind
  std::optional<double> windGustKmh;   // peak in the last five minutes
  std::optional<double> temperatureC;
  std::optional<double> rain1hMm;
  std::optional<double> rain24hMm;
  std::optional<double> rainMidnightMm;
  std::optional<std::uint8_t> humidityPct;
  std::optional<double> pressureHpa;
  std::optional<std::uint16_t> luminosityWm2;
  std::optional<double> snow24hCm;
  std::optional<std::uint16_t> rainCounter;  // #nnn raw rain counter
  std::optional<double> rainTotalMm;         // the Ultimeter's long-term total
  std::optional<double> temperatureInsideC;  // the Ultimeter's indoor sensor
  std::optional<std::uint8_t> humidityInsidePct;
  ShortText software;  // the software and unit letters after the fields (e.g. "XRSW")

  // True when the report holds at least one value.
  bool Any() const {
    return windDirectionDeg || windSpeedKmh || windGustKmh || temperatureC || rain1hMm || rain24hMm || rainMidnightMm ||
           humidityPct || pressureHpa || luminosityWm2 || snow24hCm || rainCounter || rainTotalMm ||
           temperatureInsideC || humidityInsidePct;
  }
};

// A short label of a telemetry definition (PARM and UNIT fields are a few characters;
// a longer one keeps its first 23 bytes).
struct AprsLabel {
  static constexpr std::size_t kCapacity = 23;
  std::uint8_t length = 0;
  std::array<char, kCapacity> bytes{};
  void Assign(std::string_view text) {
    length = static_cast<std::uint8_t>(text.size() < kCapacity ? text.size() : kCapacity);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = text[i];
  }
  std::string_view View() const { return std::string_view(bytes.data(), length); }
  bool Empty() const { return length == 0; }
};

// Telemetry labels and scaling for one station, from its PARM/UNIT/EQNS/BITS messages.
struct AprsTelemetryDefinition {
  static constexpr std::size_t kChannels = 13;  // five analog values, eight bits
  std::array<AprsLabel, kChannels> names;
  std::array<AprsLabel, kChannels> units;
  // a*v*v + b*v + c for each analog value; the default is the raw value.
  std::array<std::array<double, 3>, 5> equations{{{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}}};
  std::uint8_t bitSense = 0xFF;  // bit 7 = B1: the value that means "on"
  AprsLabel project;             // the title after BITS
  bool hasNames = false, hasUnits = false, hasEquations = false, hasBits = false;
};

// A T# telemetry report (also Mic-E telemetry in a comment).
struct AprsTelemetry {
  bool present = false;
  ShortText sequence;                           // digits, or "MIC"
  std::array<std::optional<double>, 5> values;  // raw values
  std::optional<std::uint8_t> bits;             // B1 in bit 7
  // Values scaled by the station's EQNS, when a definition of this station was known.
  std::array<std::optional<double>, 5> scaled;
  bool hasDefinition = false;
  AprsTelemetryDefinition definition;  // the station's definition (names, units), when known
};

struct AprsResult {
  AprsDataType type = AprsDataType::None;
  char typeChar = 0;  // the data type identifier byte
  // Set when the packet starts like APRS but breaks its format; nothing else is then read.
  AprsError error = AprsError::None;
  // Set when the packet was read but a part of it was not (the rest is in the fields).
  AprsError warning = AprsError::None;

  // Position (any type that carries one).
  AprsPositionFormat format = AprsPositionFormat::None;
  std::optional<double> latitude;
  std::optional<double> longitude;
  double resolutionM = 0;      // precision of the position as written
  std::uint8_t ambiguity = 0;  // digits blanked (0..4)
  char symbolTable = 0;        // '/', '\\' or an overlay character
  char symbolCode = 0;
  std::optional<bool> messaging;           // ! / Mic-E: false, = @: true
  std::optional<std::uint16_t> courseDeg;  // 1..360; 0 is not written
  std::optional<double> speedKmh;
  std::optional<double> altitudeM;
  std::optional<AprsPhg> phg;
  std::optional<double> rangeKm;  // RNG or the compressed range
  std::optional<AprsDfs> dfs;
  std::optional<AprsArea> area;
  std::optional<std::uint16_t> bearingDeg;  // DF report /BRG/NRQ
  std::optional<std::uint16_t> nrq;         // number, range, quality digits
  char daoDatum = 0;                        // the datum letter of a !DAO! extension, 0 when none
  AprsTimestamp timestamp;
  ShortText comment;  // what is left after the fields (Mic-E: after altitude and device marks)

  // Mic-E.
  std::uint8_t micEMessage = 0;  // 0 Emergency .. 7 Off Duty (the three bits as a number)
  bool micECustom = false;       // the custom message set
  bool micEMangled = false;      // a byte was missing; course and speed are unknown
  ShortText device;              // vendor and model from the tocall or the Mic-E marks

  // Object and item.
  ShortText name;  // as received: an object's nine-character field keeps its padding
  bool alive = true;

  // Message, bulletin, announcement, telemetry definition.
  ShortText addressee;
  ShortText text;
  AprsMessageKind messageKind = AprsMessageKind::Text;
  ShortText messageId;    // {NN
  ShortText ackId;        // the number acknowledged or rejected (also the AA of {NN}AA)
  bool replyAck = false;  // the {NN} or {NN}AA form, or an ack or rej with a reply-ack after '}'
  ShortText replyAckId;   // the CD of ackAB}CD and rejAB}CD
  char bulletinId = 0;    // the character after BLN

  // Status, capabilities, query, user-defined.
  ShortText status;   // status text, capabilities, user-defined data
  ShortText query;    // the query word of ?APRS? or a directed ?APRSP
  ShortText locator;  // Maidenhead locator of a status or [ beacon
  std::optional<std::uint16_t> beamHeadingDeg;
  std::optional<std::uint16_t> erpW;

  AprsWeather weather;
  bool hasWeather = false;
  AprsTelemetry telemetry;
  AprsTelemetryDefinition definition;  // TelemetryDefinition: the fields this message set
  char definitionKind = 0;             // 'P' PARM, 'U' UNIT, 'E' EQNS, 'B' BITS

  // Third-party traffic: the innermost header; the fields above are the inner packet's.
  std::uint8_t thirdPartyDepth = 0;
  ShortText thirdPartyHeader;

  // NMEA.
  bool nmeaChecksumOk = false;
  ShortText nmeaSentence;  // "GPRMC", "GPGGA" ...

  bool IsAprs() const { return type != AprsDataType::None; }
  bool HasError() const { return error != AprsError::None; }
  bool HasPosition() const { return latitude.has_value() && longitude.has_value(); }
};

// The addresses the decoder needs: Mic-E reads the destination, telemetry the source.
struct AprsFrameAddresses {
  std::string_view source;       // e.g. "DL2ABC-7"
  std::string_view destination;  // e.g. "APDW16" or a Mic-E position
};

}  // namespace qw
