#include "decode/AprsDisplay.h"

#include <cmath>
#include <cstdio>

#include "aprs/AprsDataTypes.h"
#include "aprs/AprsFields.h"
#include "aprs/AprsMicE.h"
#include "aprs/AprsSymbols.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"
#include "support/ReceivedText.h"

namespace qw {
namespace {

constexpr std::string_view kPrefix = "░░APRS░ "_cp;

// A number with `decimals` decimals and a decimal comma.
ShortText Number(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  ShortText out;
  for (const char* c = text; *c != 0; ++c) out += *c == '.' ? ',' : *c;
  return out;
}

ShortText Whole(double value) { return Number(value, 0); }

// Received text as it may stand in a display line: UTF-8 as its characters, control
// bytes as dots.
ShortText Printable(const ShortText& text) {
  const ShortText shown = ReceivedTextToCp850(text.View());
  ShortText out;
  for (std::size_t i = 0; i < shown.Length(); ++i) {
    const std::uint8_t c = shown.ByteAt(i);
    out += (c < 0x20 || c == 0x7F) ? '.' : static_cast<char>(c);
  }
  return out;
}

// 49°03,50'N or 072°01,75'W with as many decimals of a minute as the format carries.
ShortText Angle(double value, bool latitude, int decimals) {
  const double magnitude = std::fabs(value);
  int degrees = static_cast<int>(magnitude);
  const double scale = std::pow(10.0, decimals);
  double minutes = std::round((magnitude - degrees) * 60.0 * scale) / scale;
  if (minutes >= 60.0) {
    minutes -= 60.0;
    ++degrees;
  }
  ShortText text = WordToTextWidth(static_cast<std::uint16_t>(degrees), latitude ? 2 : 3);
  for (std::size_t i = 0; i < text.Length(); ++i)
    if (text[i] == ' ') text[i] = '0';
  text += "°"_cp;
  ShortText m = Number(minutes, decimals);
  if (minutes < 10) text += '0';
  text += m;
  text += '\'';
  text += latitude ? (value < 0 ? 'S' : 'N') : (value < 0 ? 'W' : 'E');
  return text;
}

int MinuteDecimals(double resolutionM) {
  if (resolutionM < 1.0) return 4;
  if (resolutionM < 10.0) return 3;
  return 2;
}

ShortText TimestampText(const AprsTimestamp& t) {
  auto two = [](std::uint8_t v) {
    ShortText s;
    s += static_cast<char>('0' + v / 10 % 10);
    s += static_cast<char>('0' + v % 10);
    return s;
  };
  ShortText text;
  switch (t.kind) {
    case AprsTimestampKind::None: break;
    case AprsTimestampKind::DayHourMinuteZulu:
      text = "vom " + two(t.day) + ". " + two(t.hour) + ":" + two(t.minute) + " UTC";
      break;
    case AprsTimestampKind::DayHourMinuteLocal:
      text = "vom " + two(t.day) + ". " + two(t.hour) + ":" + two(t.minute) + " Ortszeit";
      break;
    case AprsTimestampKind::HourMinuteSecond:
      text = "von " + two(t.hour) + ":" + two(t.minute) + ":" + two(t.second) + " UTC";
      break;
    case AprsTimestampKind::MonthDayHourMinute:
      text = "vom " + two(t.day) + "." + two(t.month) + ". " + two(t.hour) + ":" + two(t.minute);
      break;
  }
  return text;
}

class Lines {
 public:
  explicit Lines(DecodeContext& ctx) : ctx_(ctx) {}
  // Writes one line (after the line end that closes the one before).
  void Add(const ShortText& text) {
    ConsoleOutput& out = ctx_.out;
    out.LineEnd();
    out.SetTextAttr(ctx_.settings.Farbe_Header_Misc);
    out.Write(kPrefix);
    out.SetTextAttr(ctx_.settings.Farbe_Other_textdata);
    out.Write(text);
  }

 private:
  DecodeContext& ctx_;
};

ShortText TypeText(const AprsResult& r) {
  ShortText text;
  switch (r.type) {
    case AprsDataType::None: break;
    case AprsDataType::Position: text = r.hasWeather ? "Position mit Wetter"_cp : "Position"_cp; break;
    case AprsDataType::MicE:
      text = "Mic-E: "_cp;
      text += MicEMessageName(r.micEMessage, r.micECustom);
      if (r.micEMangled) text += " (verstümmelt, ohne Kurs und Geschwindigkeit)"_cp;
      break;
    case AprsDataType::Object:
    case AprsDataType::Item:
      text = r.type == AprsDataType::Object ? "Objekt »"_cp : "Item »"_cp;
      text += Printable(TrimRight(r.name));
      text += r.alive ? "« aktiv"_cp : "« gelöscht"_cp;
      break;
    case AprsDataType::Message:
      if (r.messageKind == AprsMessageKind::Ack)
        text = "Bestätigung an "_cp + Printable(r.addressee) + " für Nr. "_cp + Printable(r.ackId);
      else if (r.messageKind == AprsMessageKind::Reject)
        text = "Ablehnung an "_cp + Printable(r.addressee) + " für Nr. "_cp + Printable(r.ackId);
      else if (!r.query.Empty())
        text = "Abfrage ?"_cp + Printable(r.query) + " an "_cp + Printable(r.addressee);
      else
        text = "Nachricht an "_cp + Printable(r.addressee);
      if (!r.messageId.Empty()) text += " Nr. "_cp + Printable(r.messageId);
      if (r.replyAck && r.messageKind == AprsMessageKind::Text)
        text +=
            r.ackId.Empty() ? ShortText(" (kann Antwort-Bestätigung)"_cp) : ", bestätigt Nr. "_cp + Printable(r.ackId);
      else if (r.replyAck)
        text += r.replyAckId.Empty() ? ShortText(" (kann Antwort-Bestätigung)"_cp)
                                     : ", Antwort-Bestätigung Nr. "_cp + Printable(r.replyAckId);
      break;
    case AprsDataType::Bulletin: text = "Bulletin "_cp + Printable(r.addressee); break;
    case AprsDataType::Announcement: text = "Ankündigung "_cp + Printable(r.addressee); break;
    case AprsDataType::TelemetryDefinition:
      text = "Telemetrie-Definition "_cp;
      text += r.definitionKind == 'P'   ? "PARM"_cp
              : r.definitionKind == 'U' ? "UNIT"_cp
              : r.definitionKind == 'E' ? "EQNS"_cp
                                        : "BITS"_cp;
      text += " für "_cp + Printable(r.addressee);
      break;
    case AprsDataType::Status: text = "Status"_cp; break;
    case AprsDataType::Weather:
      text = (r.typeChar == '$' || r.typeChar == '!') ? "Wetterbericht (Peet Bros Ultimeter)"_cp : "Wetterbericht"_cp;
      break;
    case AprsDataType::Telemetry: text = "Telemetrie Nr. "_cp + Printable(r.telemetry.sequence); break;
    case AprsDataType::ThirdParty: text = "Drittverkehr"_cp; break;
    case AprsDataType::Capabilities: text = "Fähigkeiten: "_cp + Printable(r.status); break;
    case AprsDataType::Query: text = "Abfrage ?"_cp + Printable(r.query) + "?"; break;
    case AprsDataType::Nmea: text = "GPS-Satz "_cp + Printable(r.nmeaSentence); break;
    case AprsDataType::Maidenhead: text = "Locator-Bake"_cp; break;
    case AprsDataType::UserDefined: text = "Benutzerdefinierte Daten: "_cp + Printable(r.status); break;
    case AprsDataType::Other: {
      text = "Daten vom Typ '"_cp;
      text += r.typeChar;
      text += "'";
      const AprsDataTypeEntry* entry = FindAprsDataType(ByteView(std::string_view(&r.typeChar, 1)));
      if (entry != nullptr) text += " ("_cp + ShortText(entry->name) + ")";
      text += ", nicht dekodiert"_cp;
      break;
    }
  }
  if (r.timestamp.kind != AprsTimestampKind::None) text += " " + TimestampText(r.timestamp);
  if (r.messaging && *r.messaging) text += ", nachrichtenfähig"_cp;
  return text;
}

void AddPosition(Lines& lines, const AprsResult& r, const std::optional<GeoPoint>& home) {
  if (!r.HasPosition()) return;
  ShortText line;
  if (r.format == AprsPositionFormat::Maidenhead) line += "Locator "_cp + Printable(r.locator) + " ";
  const int decimals = MinuteDecimals(r.resolutionM);
  line += Angle(*r.latitude, true, decimals) + " " + Angle(*r.longitude, false, decimals);
  if (r.ambiguity > 0)
    line +=
        " (ungenau, "_cp + WordToText(r.ambiguity) + (r.ambiguity == 1 ? " Stelle offen)"_cp : " Stellen offen)"_cp);
  if (r.symbolCode != 0) {
    line += "  Symbol "_cp;
    line += r.symbolTable;
    line += r.symbolCode;
    const std::string_view name = AprsSymbolName(r.symbolTable, r.symbolCode);
    if (!name.empty()) line += " " + ShortText(name);
  }
  lines.Add(line);
  if (home) {
    const GeoPoint there{*r.latitude, *r.longitude};
    lines.Add("Entfernung "_cp + Number(DistanceKm(*home, there), 1) + " km, Richtung "_cp +
              Whole(BearingDeg(*home, there)) + "°"_cp);
  }
}

void AddMotion(Lines& lines, const AprsResult& r) {
  ShortText line;
  auto add = [&line](const ShortText& part) {
    if (!line.Empty()) line += "  ";
    line += part;
  };
  if (r.courseDeg) add("Kurs "_cp + WordToText(*r.courseDeg) + "°"_cp);
  if (r.speedKmh) add("Geschwindigkeit "_cp + Number(*r.speedKmh, 1) + " km/h");
  if (r.altitudeM) add("Höhe "_cp + Whole(*r.altitudeM) + " m");
  if (r.bearingDeg) add("Peilung "_cp + WordToText(*r.bearingDeg) + "°"_cp);
  if (r.nrq) add("NRQ "_cp + WordToText(*r.nrq));
  if (!line.Empty()) lines.Add(line);
}

ShortText Directivity(std::uint16_t degrees) {
  return degrees == 0 ? ShortText("rundum"_cp) : "Richtung "_cp + WordToText(degrees) + "°"_cp;
}

void AddExtensions(Lines& lines, const AprsResult& r) {
  if (r.phg)
    lines.Add("PHG: "_cp + WordToText(r.phg->powerW) + " W, Antenne "_cp +
              LongToText(static_cast<std::int32_t>(r.phg->heightM)) + " m über Grund, "_cp + WordToText(r.phg->gainDb) +
              " dB, "_cp + Directivity(r.phg->directivityDeg) +
              (r.phg->rate > 0 ? ", "_cp + WordToText(r.phg->rate) + " Baken je Stunde"_cp : ShortText()));
  if (r.dfs)
    lines.Add("DF: Signal S"_cp + WordToText(r.dfs->strengthS) + ", Antenne "_cp +
              LongToText(static_cast<std::int32_t>(r.dfs->heightM)) + " m, "_cp + WordToText(r.dfs->gainDb) +
              " dB, "_cp + Directivity(r.dfs->directivityDeg));
  if (r.rangeKm) lines.Add("Reichweite "_cp + Number(*r.rangeKm, 1) + " km");
  if (r.area) {
    ShortText line = "Fläche: Form "_cp + WordToText(r.area->shape) + (r.area->filled ? " (gefüllt)"_cp : ""_cp) +
                     ", " + Number(r.area->latOffsetDeg, 2) + "° x "_cp + Number(r.area->lonOffsetDeg, 2) +
                     "°, Farbe "_cp + WordToText(r.area->colour);
    if (r.area->corridorWidthMiles)
      line += ", Korridor "_cp + Number(*r.area->corridorWidthMiles * 1.609344, 1) + " km";
    lines.Add(line);
  }
  if (r.daoDatum != 0) {
    ShortText line = "Bezugssystem "_cp;
    line += r.daoDatum;
    if (r.daoDatum == 'W' || r.daoDatum == 'w') line += " (WGS84)";
    lines.Add(line);
  }
}

void AddWeather(Lines& lines, const AprsResult& r) {
  if (!r.hasWeather) return;
  const AprsWeather& w = r.weather;
  ShortText first, second, inside;
  auto add = [](ShortText& line, const ShortText& part) {
    if (!line.Empty()) line += "  ";
    line += part;
  };
  if (w.windDirectionDeg || w.windSpeedKmh) {
    ShortText wind = "Wind"_cp;
    if (w.windDirectionDeg) wind += " " + WordToText(*w.windDirectionDeg) + "°"_cp;
    if (w.windSpeedKmh) wind += " " + Number(*w.windSpeedKmh, 1) + " km/h";
    add(first, wind);
  }
  if (w.windGustKmh) add(first, "Böen "_cp + Number(*w.windGustKmh, 1) + " km/h");
  if (w.temperatureC) add(first, "Temperatur "_cp + Number(*w.temperatureC, 1) + " °C"_cp);
  if (w.humidityPct) add(first, "Feuchte "_cp + WordToText(*w.humidityPct) + " %");
  if (w.pressureHpa) add(first, "Luftdruck "_cp + Number(*w.pressureHpa, 1) + " hPa");
  if (w.rain1hMm) add(second, "Regen 1 h "_cp + Number(*w.rain1hMm, 1) + " mm");
  if (w.rain24hMm) add(second, "24 h "_cp + Number(*w.rain24hMm, 1) + " mm");
  if (w.rainMidnightMm) add(second, "seit Mitternacht "_cp + Number(*w.rainMidnightMm, 1) + " mm");
  if (w.rainTotalMm) add(second, "Regen gesamt "_cp + Number(*w.rainTotalMm, 1) + " mm");
  if (w.snow24hCm) add(second, "Schnee 24 h "_cp + Number(*w.snow24hCm, 1) + " cm");
  if (w.luminosityWm2) add(second, "Licht "_cp + WordToText(*w.luminosityWm2) + " W/m²"_cp);
  if (w.rainCounter) add(second, "Regenzähler "_cp + WordToText(*w.rainCounter));
  if (!w.software.Empty()) add(second, "Gerät "_cp + Printable(w.software));
  if (w.temperatureInsideC) add(inside, "innen: Temperatur "_cp + Number(*w.temperatureInsideC, 1) + " °C"_cp);
  if (w.humidityInsidePct)
    add(inside,
        (inside.Empty() ? "innen: "_cp : ""_cp) + ShortText("Feuchte "_cp) + WordToText(*w.humidityInsidePct) + " %");
  if (!first.Empty()) lines.Add(first);
  if (!second.Empty()) lines.Add(second);
  if (!inside.Empty()) lines.Add(inside);
}

void AddTelemetry(Lines& lines, const AprsResult& r) {
  const AprsTelemetry& t = r.telemetry;
  if (!t.present) return;
  const AprsTelemetryDefinition& d = t.definition;
  // Telemetry in a position's comment: which report it is.
  if (r.type != AprsDataType::Telemetry)
    lines.Add(t.sequence.View() == "MIC" ? ShortText("Mic-E-Telemetrie"_cp)
                                         : "Telemetrie Nr. "_cp + Printable(t.sequence));
  ShortText line;
  for (std::size_t i = 0; i < t.values.size(); ++i) {
    if (!t.values[i]) continue;
    ShortText part;
    if (t.hasDefinition && !d.names[i].Empty())
      part += Printable(ShortText(d.names[i].View())) + " ";
    else
      part += "A" + WordToText(static_cast<std::uint16_t>(i + 1)) + " ";
    if (t.scaled[i]) {
      const double v = *t.scaled[i];
      part += Number(v, std::fabs(v - std::round(v)) < 1e-9 ? 0 : 2);
    } else {
      part += Number(*t.values[i], std::fabs(*t.values[i] - std::round(*t.values[i])) < 1e-9 ? 0 : 2);
    }
    if (t.hasDefinition && !d.units[i].Empty()) part += " " + Printable(ShortText(d.units[i].View()));
    if (!line.Empty() && line.Length() + part.Length() + 2 > 70) {
      lines.Add(line);
      line.Clear();
    }
    if (!line.Empty()) line += ", ";
    line += part;
  }
  if (!line.Empty()) lines.Add(line);
  if (t.bits) {
    ShortText bits = "Bits "_cp;
    for (int b = 7; b >= 0; --b) bits += ((*t.bits >> b) & 1) ? '1' : '0';
    if (t.hasDefinition && d.hasNames) {
      // Each named bit with its state; the sense from BITS says which value is "on".
      for (std::size_t i = 0; i < 8; ++i) {
        const AprsLabel& name = d.names[5 + i];
        if (name.Empty()) continue;
        const bool set = ((*t.bits >> (7 - i)) & 1) == ((d.bitSense >> (7 - i)) & 1);
        bits += " " + Printable(ShortText(name.View())) + (set ? " an"_cp : " aus"_cp);
      }
    }
    lines.Add(bits);
  }
  if (t.hasDefinition && !d.project.Empty()) lines.Add("Projekt: "_cp + Printable(ShortText(d.project.View())));
}

void AddDefinition(Lines& lines, const AprsResult& r) {
  if (r.type != AprsDataType::TelemetryDefinition) return;
  const AprsTelemetryDefinition& d = r.definition;
  ShortText line;
  switch (r.definitionKind) {
    case 'P':
    case 'U': {
      const auto& labels = r.definitionKind == 'P' ? d.names : d.units;
      for (const AprsLabel& label : labels) {
        if (label.Empty()) continue;
        if (!line.Empty()) line += ", ";
        line += Printable(ShortText(label.View()));
      }
      break;
    }
    case 'E':
      for (std::size_t i = 0; i < d.equations.size(); ++i) {
        if (!line.Empty()) line += ", ";
        line += "A" + WordToText(static_cast<std::uint16_t>(i + 1)) + " = " + Number(d.equations[i][0], 3) +
                "v² + "_cp + Number(d.equations[i][1], 3) + "v + " + Number(d.equations[i][2], 3);
        if (line.Length() > 60) {
          lines.Add(line);
          line.Clear();
        }
      }
      break;
    default:
      for (int b = 7; b >= 0; --b) line += ((d.bitSense >> b) & 1) ? '1' : '0';
      if (!d.project.Empty()) line += " " + Printable(ShortText(d.project.View()));
  }
  if (!line.Empty()) lines.Add(line);
}

}  // namespace

void ShowAprs(DecodeContext& ctx, const AprsResult& r, const std::optional<GeoPoint>& home) {
  if (!r.IsAprs()) return;
  Lines lines(ctx);
  if (r.thirdPartyDepth > 0) lines.Add("Drittverkehr von "_cp + Printable(r.thirdPartyHeader));
  if (r.HasError()) {
    lines.Add("Fehler: "_cp + ShortText(AprsErrorText(r.error)));
    return;
  }
  lines.Add(TypeText(r));
  if (r.warning != AprsError::None) lines.Add("Warnung: "_cp + ShortText(AprsErrorText(r.warning)));
  AddPosition(lines, r, home);
  AddMotion(lines, r);
  AddExtensions(lines, r);
  AddWeather(lines, r);
  AddTelemetry(lines, r);
  AddDefinition(lines, r);
  if (!r.locator.Empty() && r.format != AprsPositionFormat::Maidenhead) lines.Add("Locator "_cp + Printable(r.locator));
  if (r.beamHeadingDeg)
    lines.Add("Antenne Richtung "_cp + WordToText(*r.beamHeadingDeg) + "°, "_cp + WordToText(r.erpW.value_or(0)) +
              " W ERP");
  if (r.type != AprsDataType::Capabilities && r.type != AprsDataType::UserDefined && !r.status.Empty())
    lines.Add((r.type == AprsDataType::ThirdParty ? "Inhalt: "_cp : "Status: "_cp) + Printable(r.status));
  if (!r.text.Empty()) lines.Add("Text: "_cp + Printable(r.text));
  if (!r.comment.Empty()) lines.Add("Kommentar: "_cp + Printable(r.comment));
  if (!r.device.Empty()) lines.Add("Gerät: "_cp + r.device);
}

}  // namespace qw
