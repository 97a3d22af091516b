#include "output/JsonHeard.h"

#include <array>

#include "support/IsoTime.h"

namespace qw {
namespace {

void Time(JsonWriter& w, ReceptionTime when) {
  std::array<char, 32> text;
  w.String(text.data(), static_cast<rapidjson::SizeType>(FormatIsoUtc(when, text)));
}

std::string_view EventName(HeardChange change) {
  switch (change) {
    case HeardChange::New: return "new";
    case HeardChange::Position: return "position";
    default: return "update";
  }
}

}  // namespace

std::string_view JsonHeardWriter::Station(const HeardStation& s, HeardChange change, ReceptionTime when,
                                          const std::optional<GeoPoint>& home, std::string_view portName) {
  JsonWriter& w = writer_;
  buffer_.Clear();
  w.Reset(buffer_);
  w.StartObject();
  Key(w, "type");
  Utf8String(w, "heard");
  Key(w, "time");
  Time(w, when);
  Key(w, "source");
  TextString(w, receiver_);
  Key(w, "event");
  Utf8String(w, EventName(change));
  Key(w, "call");
  TextString(w, s.call.View());
  Key(w, "port");
  w.Uint(s.port);
  if (!portName.empty()) {
    Key(w, "port_name");
    TextString(w, portName);
  }
  Key(w, "first");
  Time(w, s.first);
  Key(w, "last");
  Time(w, s.last);
  Key(w, "frames");
  w.Uint(s.frames);
  Key(w, "bytes");
  w.Uint64(s.bytes);
  Key(w, "kinds");
  w.StartObject();
  Key(w, "i");
  w.Uint(s.iFrames);
  Key(w, "s");
  w.Uint(s.sFrames);
  Key(w, "u");
  w.Uint(s.uFrames);
  Key(w, "ui");
  w.Uint(s.uiFrames);
  w.EndObject();
  Key(w, "pids");
  w.StartArray();
  for (unsigned pid = 0; pid < 256; ++pid)
    if (s.pids.test(pid)) w.Uint(pid);
  w.EndArray();
  Key(w, "direct");
  w.Uint(s.direct);
  Key(w, "via");
  if (s.direct == 0 && !s.via.Empty())
    TextString(w, s.via.View());
  else
    w.Null();
  Key(w, "repeated");
  w.Uint(s.repeated);
  if (s.latitude && s.longitude) {
    Key(w, "lat");
    w.Double(*s.latitude);
    Key(w, "lon");
    w.Double(*s.longitude);
    if (home) {
      const GeoPoint there{*s.latitude, *s.longitude};
      Key(w, "distance");
      w.Double(DistanceKm(*home, there));
      Key(w, "bearing");
      w.Double(BearingDeg(*home, there));
    }
  }
  if (s.symbolTable != 0 && s.symbolCode != 0) {
    const char symbol[2] = {s.symbolTable, s.symbolCode};
    Key(w, "symbol");
    TextString(w, std::string_view(symbol, 2));
  }
  if (!s.device.Empty()) {
    Key(w, "device");
    TextString(w, s.device.View());
  }
  w.EndObject();
  return std::string_view(buffer_.GetString(), buffer_.GetSize());
}

}  // namespace qw
