#include "output/JsonAprs.h"

#include <array>
#include <optional>
#include <string_view>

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

void Text(JsonWriter& w, std::string_view name, const ShortText& text) {
  if (text.Empty()) return;
  Key(w, name);
  TextString(w, text.View());
}

template <typename T>
void Number(JsonWriter& w, std::string_view name, const std::optional<T>& value) {
  if (!value) return;
  Key(w, name);
  w.Double(static_cast<double>(*value));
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

void WriteTelemetry(JsonWriter& w, const AprsTelemetry& telemetry) {
  Key(w, "telemetry");
  w.StartObject();
  Text(w, "seq", telemetry.sequence);
  Values(w, "values", telemetry.values);
  if (telemetry.bits) {
    Key(w, "bits");
    w.Uint(*telemetry.bits);
  }
  if (telemetry.hasDefinition) {
    Values(w, "scaled", telemetry.scaled);
  }
  w.EndObject();
}

}  // namespace

void WriteAprs(JsonWriter& w, const AprsResult& aprs) {
  Key(w, "aprs");
  w.StartObject();
  Key(w, "type");
  Utf8String(w, TypeName(aprs.type));
  Text(w, "error", aprs.error);
  if (aprs.HasPosition()) {
    Key(w, "lat");
    w.Double(*aprs.latitude);
    Key(w, "lon");
    w.Double(*aprs.longitude);
  }
  if (aprs.symbolTable != 0 && aprs.symbolCode != 0) {
    const std::array<char, 2> symbol{aprs.symbolTable, aprs.symbolCode};
    Key(w, "symbol");
    TextString(w, std::string_view(symbol.data(), symbol.size()));
  }
  Number(w, "course", aprs.courseDeg);
  Number(w, "speed", aprs.speedKmh);
  Number(w, "altitude", aprs.altitudeM);
  Text(w, "comment", aprs.comment);
  Text(w, "name", aprs.name);
  if (aprs.type == AprsDataType::Object || aprs.type == AprsDataType::Item) {
    Key(w, "alive");
    w.Bool(aprs.alive);
  }
  Text(w, "addressee", aprs.addressee);
  Text(w, "message", aprs.text);
  Text(w, "msgno", aprs.messageId);
  if (aprs.messageKind != AprsMessageKind::Text) {
    Key(w, aprs.messageKind == AprsMessageKind::Ack ? "ack" : "rej");
    TextString(w, aprs.ackId.View());
  }
  Text(w, "status", aprs.status);
  Text(w, "locator", aprs.locator);
  Text(w, "device", aprs.device);
  if (aprs.hasWeather) WriteWeather(w, aprs.weather);
  if (aprs.telemetry.present) WriteTelemetry(w, aprs.telemetry);
  w.EndObject();
}

}  // namespace qw
