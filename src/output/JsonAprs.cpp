#include "output/JsonAprs.h"

#include <array>
#include <optional>
#include <string_view>

#include "aprs/AprsFields.h"

namespace qw {
namespace {

std::string_view TypeName(AprsDataType type) {
  switch (type) {
    case AprsDataType::None: return "none";
    case AprsDataType::Position: return "position";
    case AprsDataType::MicE: return "mic-e";
    case AprsDataType::Object: return "object";
    case AprsDataType::Item: return "item";
    case AprsDataType::Message: return "message";
    case AprsDataType::Bulletin: return "bulletin";
    case AprsDataType::Announcement: return "announcement";
    case AprsDataType::TelemetryDefinition: return "telemetry-definition";
    case AprsDataType::Status: return "status";
    case AprsDataType::Weather: return "weather";
    case AprsDataType::Telemetry: return "telemetry";
    case AprsDataType::ThirdParty: return "third-party";
    case AprsDataType::Capabilities: return "capabilities";
    case AprsDataType::Query: return "query";
    case AprsDataType::Nmea: return "nmea";
    case AprsDataType::Maidenhead: return "locator";
    case AprsDataType::UserDefined: return "user-defined";
    case AprsDataType::Other: return "other";
  }
  return "other";
}

std::string_view FormatName(AprsPositionFormat format) {
  switch (format) {
    case AprsPositionFormat::None: break;
    case AprsPositionFormat::Uncompressed: return "uncompressed";
    case AprsPositionFormat::Compressed: return "compressed";
    case AprsPositionFormat::MicE: return "mic-e";
    case AprsPositionFormat::Nmea: return "nmea";
    case AprsPositionFormat::Maidenhead: return "locator";
  }
  return "";
}

std::string_view TimestampForm(AprsTimestampKind kind) {
  switch (kind) {
    case AprsTimestampKind::None: break;
    case AprsTimestampKind::DayHourMinuteZulu: return "dhm_utc";
    case AprsTimestampKind::DayHourMinuteLocal: return "dhm_local";
    case AprsTimestampKind::HourMinuteSecond: return "hms_utc";
    case AprsTimestampKind::MonthDayHourMinute: return "mdhm";
  }
  return "";
}

// The Mic-E message by its three bits (0 Emergency .. 7 Off Duty), or the custom
// message C0..C6 of the custom set.
std::string_view MicEMessageCode(std::uint8_t bits, bool custom) {
  static constexpr std::array<std::string_view, 8> kStandard = {"emergency", "priority",   "special",  "committed",
                                                                "returning", "in_service", "en_route", "off_duty"};
  static constexpr std::array<std::string_view, 8> kCustom = {"emergency", "custom6", "custom5", "custom4",
                                                              "custom3",   "custom2", "custom1", "custom0"};
  return custom ? kCustom[bits & 7] : kStandard[bits & 7];
}

void Text(JsonWriter& w, std::string_view name, const ShortText& text) {
  if (text.Empty()) return;
  Key(w, name);
  TextString(w, text.View());
}

void Code(JsonWriter& w, std::string_view name, std::string_view code) {
  if (code.empty()) return;
  Key(w, name);
  PlainString(w, code);
}

template <typename T>
void Number(JsonWriter& w, std::string_view name, const std::optional<T>& value) {
  if (!value) return;
  Key(w, name);
  w.Double(static_cast<double>(*value));
}

void Whole(JsonWriter& w, std::string_view name, std::uint32_t value) {
  Key(w, name);
  w.Uint(value);
}

void Flag(JsonWriter& w, std::string_view name, bool value) {
  Key(w, name);
  w.Bool(value);
}

void WriteTimestamp(JsonWriter& w, const AprsTimestamp& t) {
  Key(w, "timestamp");
  w.StartObject();
  Code(w, "form", TimestampForm(t.kind));
  if (t.kind == AprsTimestampKind::MonthDayHourMinute) Whole(w, "month", t.month);
  if (t.kind != AprsTimestampKind::HourMinuteSecond) Whole(w, "day", t.day);
  Whole(w, "hour", t.hour);
  Whole(w, "minute", t.minute);
  if (t.kind == AprsTimestampKind::HourMinuteSecond) Whole(w, "second", t.second);
  w.EndObject();
}

void WriteExtensions(JsonWriter& w, const AprsResult& aprs) {
  if (aprs.phg) {
    Key(w, "phg");
    w.StartObject();
    Whole(w, "power", aprs.phg->powerW);
    Whole(w, "height", aprs.phg->heightM);
    Whole(w, "gain", aprs.phg->gainDb);
    Whole(w, "directivity", aprs.phg->directivityDeg);
    if (aprs.phg->rate > 0) Whole(w, "rate", aprs.phg->rate);
    w.EndObject();
  }
  Number(w, "range", aprs.rangeKm);
  if (aprs.dfs) {
    Key(w, "dfs");
    w.StartObject();
    Whole(w, "strength", aprs.dfs->strengthS);
    Whole(w, "height", aprs.dfs->heightM);
    Whole(w, "gain", aprs.dfs->gainDb);
    Whole(w, "directivity", aprs.dfs->directivityDeg);
    w.EndObject();
  }
  if (aprs.area) {
    const AprsArea& a = *aprs.area;
    Key(w, "area");
    w.StartObject();
    Whole(w, "shape", a.shape);
    Flag(w, "filled", a.filled);
    Number(w, "lat_offset", std::optional<double>(a.latOffsetDeg));
    Number(w, "lon_offset", std::optional<double>(a.lonOffsetDeg));
    Whole(w, "colour", a.colour);
    if (a.corridorWidthMiles) Number(w, "corridor_width", std::optional<double>(*a.corridorWidthMiles * kMilesToKm));
    w.EndObject();
  }
  if (aprs.daoDatum != 0) {
    Key(w, "datum");
    TextString(w, std::string_view(&aprs.daoDatum, 1));
  }
  Number(w, "bearing", aprs.bearingDeg);
  Number(w, "nrq", aprs.nrq);
}

void WriteWeather(JsonWriter& w, const AprsWeather& weather) {
  Key(w, "weather");
  w.StartObject();
  Number(w, "wind_direction", weather.windDirectionDeg);
  Number(w, "wind_speed", weather.windSpeedKmh);
  Number(w, "wind_gust", weather.windGustKmh);
  Number(w, "temperature", weather.temperatureC);
  Number(w, "rain_1h", weather.rain1hMm);
  Number(w, "rain_24h", weather.rain24hMm);
  Number(w, "rain_midnight", weather.rainMidnightMm);
  Number(w, "humidity", weather.humidityPct);
  Number(w, "pressure", weather.pressureHpa);
  Number(w, "luminosity", weather.luminosityWm2);
  Number(w, "snow_24h", weather.snow24hCm);
  Number(w, "rain_counter", weather.rainCounter);
  Number(w, "rain_total", weather.rainTotalMm);
  Number(w, "temperature_inside", weather.temperatureInsideC);
  Number(w, "humidity_inside", weather.humidityInsidePct);
  Text(w, "software", weather.software);
  w.EndObject();
}

// The five analog values, null where a value is missing.
void Values(JsonWriter& w, std::string_view name, const std::array<std::optional<double>, 5>& values) {
  Key(w, name);
  w.StartArray();
  for (const std::optional<double>& value : values) {
    if (value)
      w.Double(*value);
    else
      w.Null();
  }
  w.EndArray();
}

void Labels(JsonWriter& w, std::string_view name,
            const std::array<AprsLabel, AprsTelemetryDefinition::kChannels>& labels) {
  Key(w, name);
  w.StartArray();
  for (const AprsLabel& label : labels) TextString(w, label.View());
  w.EndArray();
}

// What a station's PARM, UNIT, EQNS and BITS messages set, each part once it was heard
// (`kind` 0: every part heard; else only the part of that one message).
void WriteDefinition(JsonWriter& w, const AprsTelemetryDefinition& d, char kind) {
  Key(w, "definition");
  w.StartObject();
  if (kind == 'P' || (kind == 0 && d.hasNames)) Labels(w, "names", d.names);
  if (kind == 'U' || (kind == 0 && d.hasUnits)) Labels(w, "units", d.units);
  if (kind == 'E' || (kind == 0 && d.hasEquations)) {
    Key(w, "equations");
    w.StartArray();
    for (const auto& e : d.equations) {
      w.StartArray();
      for (double c : e) w.Double(c);
      w.EndArray();
    }
    w.EndArray();
  }
  if (kind == 'B' || (kind == 0 && d.hasBits)) {
    Whole(w, "bit_sense", d.bitSense);
    Text(w, "project", ShortText(d.project.View()));
  }
  w.EndObject();
}

void WriteTelemetry(JsonWriter& w, const AprsTelemetry& telemetry) {
  Key(w, "telemetry");
  w.StartObject();
  Text(w, "seq", telemetry.sequence);
  Values(w, "values", telemetry.values);
  if (telemetry.bits) Whole(w, "bits", *telemetry.bits);
  if (telemetry.hasDefinition) {
    Values(w, "scaled", telemetry.scaled);
    WriteDefinition(w, telemetry.definition, 0);
  }
  w.EndObject();
}

void WriteMessage(JsonWriter& w, const AprsResult& aprs) {
  Text(w, "addressee", aprs.addressee);
  Text(w, "message", aprs.text);
  Text(w, "msgno", aprs.messageId);
  if (aprs.messageKind != AprsMessageKind::Text) {
    Key(w, aprs.messageKind == AprsMessageKind::Ack ? "ack" : "rej");
    TextString(w, aprs.ackId.View());
  }
  if (aprs.replyAck) {
    // The number after '}': {MM}AA's AA, ackMM}AA's AA; empty when none is pending.
    Key(w, "reply_ack");
    TextString(w, aprs.messageKind == AprsMessageKind::Text ? aprs.ackId.View() : aprs.replyAckId.View());
  }
}

}  // namespace

void WriteAprs(JsonWriter& w, const AprsResult& aprs) {
  Key(w, "aprs");
  w.StartObject();
  Key(w, "type");
  Utf8String(w, TypeName(aprs.type));
  if (aprs.typeChar != 0) {
    Key(w, "identifier");
    TextString(w, std::string_view(&aprs.typeChar, 1));
  }
  Code(w, "error", AprsErrorCode(aprs.error));
  Code(w, "warning", AprsErrorCode(aprs.warning));
  if (aprs.thirdPartyDepth > 0) {
    Key(w, "third_party");
    w.StartObject();
    Text(w, "header", aprs.thirdPartyHeader);
    Whole(w, "depth", aprs.thirdPartyDepth);
    w.EndObject();
  }
  if (aprs.HasPosition()) {
    Key(w, "lat");
    w.Double(*aprs.latitude);
    Key(w, "lon");
    w.Double(*aprs.longitude);
    Code(w, "format", FormatName(aprs.format));
    Key(w, "resolution");
    w.Double(aprs.resolutionM);
    if (aprs.ambiguity > 0) Whole(w, "ambiguity", aprs.ambiguity);
  }
  if (aprs.symbolTable != 0 && aprs.symbolCode != 0) {
    const std::array<char, 2> symbol{aprs.symbolTable, aprs.symbolCode};
    Key(w, "symbol");
    TextString(w, std::string_view(symbol.data(), symbol.size()));
  }
  if (aprs.messaging) Flag(w, "messaging", *aprs.messaging);
  if (aprs.timestamp.kind != AprsTimestampKind::None) WriteTimestamp(w, aprs.timestamp);
  Number(w, "course", aprs.courseDeg);
  Number(w, "speed", aprs.speedKmh);
  Number(w, "altitude", aprs.altitudeM);
  WriteExtensions(w, aprs);
  Text(w, "comment", aprs.comment);
  if (aprs.format == AprsPositionFormat::MicE) {
    Key(w, "mice");
    w.StartObject();
    Code(w, "message", MicEMessageCode(aprs.micEMessage, aprs.micECustom));
    Flag(w, "mangled", aprs.micEMangled);
    w.EndObject();
  }
  // The name without the blanks that pad an object's field, and the field as received.
  Text(w, "name", TrimRight(aprs.name));
  if (aprs.type == AprsDataType::Object) Text(w, "name_field", aprs.name);
  if (aprs.type == AprsDataType::Object || aprs.type == AprsDataType::Item) Flag(w, "alive", aprs.alive);
  WriteMessage(w, aprs);
  Text(w, "status", aprs.status);
  Text(w, "query", aprs.query);
  Text(w, "locator", aprs.locator);
  Number(w, "beam_heading", aprs.beamHeadingDeg);
  Number(w, "erp", aprs.erpW);
  Text(w, "device", aprs.device);
  if (aprs.hasWeather) WriteWeather(w, aprs.weather);
  if (aprs.telemetry.present) WriteTelemetry(w, aprs.telemetry);
  if (aprs.type == AprsDataType::TelemetryDefinition && !aprs.HasError()) {
    Key(w, "definition_kind");
    PlainString(w, aprs.definitionKind == 'P'   ? "PARM"
                   : aprs.definitionKind == 'U' ? "UNIT"
                   : aprs.definitionKind == 'E' ? "EQNS"
                                                : "BITS");
    WriteDefinition(w, aprs.definition, aprs.definitionKind);
  }
  if (aprs.type == AprsDataType::Nmea && !aprs.nmeaSentence.Empty()) {
    Key(w, "nmea");
    w.StartObject();
    Text(w, "sentence", aprs.nmeaSentence);
    Flag(w, "checksum_ok", aprs.nmeaChecksumOk);
    w.EndObject();
  }
  w.EndObject();
}

}  // namespace qw
