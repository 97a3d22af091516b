#include "heard/HeardIndex.h"

#include <algorithm>
#include <cstdio>

#include "aprs/AprsSymbols.h"
#include "heard/HeardText.h"
#include "platform/Cp850.h"
#include "platform/Utf8.h"

namespace qw {
namespace {

constexpr int kChartBars = 96;  // quarter hours of the last 24 hours
constexpr int kMinutesPerBar = 15;
constexpr int kBarWidth = 10;
constexpr int kChartHeight = 100;

double BarShare(const ChannelLoad& load, ReceptionTime now, int bar) {
  double sum = 0;
  for (int m = 0; m < kMinutesPerBar; ++m)
    sum += ChannelLoad::Share(load.At(now, static_cast<std::size_t>(bar * kMinutesPerBar + m)));
  return sum / kMinutesPerBar;
}

std::string Percent(double share) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.1f %%", share * 100.0);
  return buffer;
}

}  // namespace

std::string HtmlText(std::string_view cp850) {
  std::string out;
  out.reserve(cp850.size());
  for (const char c : cp850) {
    const auto b = static_cast<std::uint8_t>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        if (b < 0x20 || b == 0x7F)
          out += ' ';
        else
          AppendUtf8(out, Cp850ToUnicode(b));
    }
  }
  return out;
}

std::string HeardHtml(const HeardList& list, const ChannelLoad& load, const std::optional<GeoPoint>& home,
                      ReceptionTime now) {
  std::string out =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Geh&ouml;rte Stationen</title></head><body>\n"
      "<h1>Geh&ouml;rte Stationen</h1>\n<p>Stand " +
      HtmlText(HeardDateTime(now)) + ", " + std::to_string(list.Size()) + " Stationen</p>\n";

  // The channel load of the last 24 hours, oldest quarter hour on the left.
  double busiest = 0;
  for (int bar = 0; bar < kChartBars; ++bar) busiest = std::max(busiest, BarShare(load, now, bar));
  const double scale = busiest > 0 ? busiest : 1;
  out += "<h2>Kanalbelegung der letzten 24 Stunden (gesch&auml;tzt, h&ouml;chste Viertelstunde " +
         HtmlText(Percent(busiest)) + ")</h2>\n";
  out += "<svg id=\"load\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kChartBars * kBarWidth) +
         "\" height=\"" + std::to_string(kChartHeight + 20) + "\">\n";
  out += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(kChartBars * kBarWidth) + "\" height=\"" +
         std::to_string(kChartHeight) + "\" fill=\"#f4f4f4\"/>\n";
  for (int i = 0; i < kChartBars; ++i) {
    const int bar = kChartBars - 1 - i;
    const double share = BarShare(load, now, bar);
    const int height = static_cast<int>(share / scale * kChartHeight + 0.5);
    out += "<rect class=\"bar\" x=\"" + std::to_string(i * kBarWidth) + "\" y=\"" +
           std::to_string(kChartHeight - height) + "\" width=\"" + std::to_string(kBarWidth - 1) + "\" height=\"" +
           std::to_string(height) + "\" fill=\"#3070c0\"><title>vor " + std::to_string(bar * kMinutesPerBar) +
           " min: " + HtmlText(Percent(share)) + "</title></rect>\n";
  }
  out += "<text x=\"0\" y=\"" + std::to_string(kChartHeight + 15) + "\">-24 h</text><text x=\"" +
         std::to_string(kChartBars * kBarWidth - 40) + "\" y=\"" + std::to_string(kChartHeight + 15) +
         "\">jetzt</text>\n</svg>\n";

  out +=
      "<table id=\"heard\" border=\"1\">\n<tr><th>Rufzeichen</th><th>Port</th><th>zuletzt</th><th>zuerst</th>"
      "<th>Rahmen</th><th>Bytes</th><th>Arten</th><th>PIDs</th><th>geh&ouml;rt</th><th>Digi f&uuml;r</th>"
      "<th>Position</th><th>Entfernung</th><th>Symbol</th><th>Ger&auml;t</th></tr>\n";
  for (const HeardStation* s : list.Sorted(HeardOrder::LastHeard)) {
    out += "<tr><td>" + HtmlText(s->call.View()) + "</td><td>" + std::to_string(s->port) + "</td><td>" +
           HtmlText(HeardDateTime(s->last)) + "</td><td>" + HtmlText(HeardDateTime(s->first)) + "</td><td>" +
           std::to_string(s->frames) + "</td><td>" + std::to_string(s->bytes) + "</td><td>" + HtmlText(HeardKinds(*s)) +
           "</td><td>" + HtmlText(HeardPids(*s)) + "</td><td>" + HtmlText(HeardHow(*s)) + "</td><td>" +
           std::to_string(s->repeated) + "</td><td>" + HtmlText(HeardPosition(*s)) + "</td><td>" +
           HtmlText(HeardDistance(*s, home)) + "</td><td>" + HtmlText(AprsSymbolName(s->symbolTable, s->symbolCode)) +
           "</td><td>" + HtmlText(s->device.View()) + "</td></tr>\n";
  }
  out += "</table>\n</body></html>\n";
  return out;
}

std::string HeardText(const HeardList& list, const ChannelLoad& load, const std::optional<GeoPoint>& home,
                      ReceptionTime now) {
  std::string out = "Geh\x94rte Stationen, Stand " + HeardDateTime(now) + ", " + std::to_string(list.Size()) +
                    " Stationen\r\n\r\n" + HeardHeading(80, home.has_value()) + "\r\n";
  for (const HeardStation* s : list.Sorted(HeardOrder::LastHeard)) out += HeardRow(*s, 80, home) + "\r\n";
  out += "\r\nKanalbelegung (gesch\x84tzt) je Viertelstunde der letzten 24 Stunden:\r\n";
  for (int bar = kChartBars - 1; bar >= 0; --bar) {
    const double share = BarShare(load, now, bar);
    if (share > 0) out += "vor " + std::to_string(bar * kMinutesPerBar) + " min: " + Percent(share) + "\r\n";
  }
  return out;
}

}  // namespace qw
