#include "output/JsonFrame.h"

#include <array>
#include <chrono>

#include "output/JsonLayers.h"
#include "support/IsoTime.h"

namespace qw {
namespace {

void AddressString(JsonWriter& w, const Ax25Address& address) {
  const ShortText text = Ax25AddressText(address);
  TextString(w, text.View());
}

void NumberOrNull(JsonWriter& w, bool known, unsigned value) {
  if (known)
    w.Uint(value);
  else
    w.Null();
}

// The control field as a number: one byte, or two (the first received in the low byte)
// on a modulo-128 link.
void ControlNumber(JsonWriter& w, const FrameRecord& record) {
  if (record.controlLength == 0) {
    w.Null();
    return;
  }
  unsigned value = record.control[0];
  if (record.controlLength == 2) value |= unsigned{record.control[1]} << 8;
  w.Uint(value);
}

void WriteAddresses(JsonWriter& w, const FrameRecord& record) {
  Key(w, "src");
  if (record.addressesKnown)
    AddressString(w, record.source);
  else
    TextString(w, record.fromCall.View());
  Key(w, "dst");
  if (record.addressesKnown)
    AddressString(w, record.destination);
  else
    TextString(w, record.toCall.View());
  Key(w, "via");
  if (!record.addressesKnown) {
    w.Null();
    return;
  }
  w.StartArray();
  for (std::size_t i = 0; i < record.digipeaterCount; ++i) {
    w.StartObject();
    Key(w, "call");
    AddressString(w, record.digipeaters[i]);
    Key(w, "repeated");
    w.Bool(record.digipeaters[i].flag);
    w.EndObject();
  }
  w.EndArray();
}

void WriteControl(JsonWriter& w, const FrameRecord& record) {
  const bool known = record.controlKnown;
  const bool numbered = known && IsNumberedType(record.type);
  Key(w, "frame");
  if (known)
    Utf8String(w, JsonFrameTypeName(record.type));
  else
    w.Null();
  Key(w, "ctl");
  ControlNumber(w, record);
  Key(w, "ns");
  NumberOrNull(w, known && record.type == Ax25FrameType::I, record.ns);
  Key(w, "nr");
  NumberOrNull(w, numbered, record.nr);
  Key(w, "pf");
  w.Bool(known && record.pollFinal);
  Key(w, "cr");
  if (known && record.role == Ax25Role::Command)
    Utf8String(w, "command");
  else if (known && record.role == Ax25Role::Response)
    Utf8String(w, "response");
  else
    w.Null();
  Key(w, "modulo");
  w.Uint(record.modulo128 ? 128 : 8);
  // Sent by a DAMA master (bit 5 of the source's SSID byte clear, bit 6 set).
  Key(w, "dama");
  w.Bool(record.dama);
  // The reserved SSID bits of some address are not as AX.25 sets them.
  Key(w, "reserved_bits_off");
  w.Bool(record.reservedBitsOff);
}

}  // namespace

std::string_view JsonFrameTypeName(Ax25FrameType type) {
  return type == Ax25FrameType::UnknownU ? std::string_view("U") : Ax25FrameTypeName(type);
}

void JsonFrameWriter::Begin(ReceptionTime received, std::string_view receiver) {
  buffer_.Clear();
  writer_.Reset(buffer_);
  writer_.StartObject();
  Key(writer_, "type");
  Utf8String(writer_, "frame");
  Key(writer_, "time");
  // The date and time of day are formatted once a second; the milliseconds every time.
  const auto sinceEpoch = received.time_since_epoch();
  const auto second = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  if (second != timeSecond_ || timeLength_ == 0) {
    timeSecond_ = second;
    timeLength_ = FormatIsoUtc(received, time_);
  } else {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - second).count();
    time_[timeLength_ - 4] = static_cast<char>('0' + millis / 100);
    time_[timeLength_ - 3] = static_cast<char>('0' + millis / 10 % 10);
    time_[timeLength_ - 2] = static_cast<char>('0' + millis % 10);
  }
  PlainString(writer_, std::string_view(time_.data(), timeLength_));
  Key(writer_, "source");
  TextString(writer_, receiver);
}

std::string_view JsonFrameWriter::Frame(const FrameRecord& record, const FrameLayers& layers) {
  JsonWriter& w = writer_;
  Begin(record.received, record.receiver.Empty() ? std::string_view(receiver_) : record.receiver.View());
  // The source's own time was none a frame can have: `time` is this monitor's.
  if (record.timeReplaced) {
    Key(w, "time_replaced");
    w.Bool(true);
  }
  Key(w, "port");
  w.Uint(record.port);
  if (!record.portName.Empty()) {
    Key(w, "port_name");
    TextString(w, record.portName.View());
  }
  if (record.rawLength > 0) {
    Key(w, "raw");
    HexString(w, record.Raw());
  }
  WriteAddresses(w, record);
  WriteControl(w, record);
  // The PID as sent: a PACSAT broadcast relayed with PID F0 is decoded as one (0xBB).
  Key(w, "pid");
  NumberOrNull(w, record.pid >= 0, record.pidConverted ? kPidText : static_cast<unsigned>(record.pid));
  // The information field whole, also where the display keeps only its first bytes.
  const ByteView info = record.FullInfo();
  Key(w, "len");
  w.Uint(static_cast<unsigned>(info.size()));
  Key(w, "info");
  HexString(w, info);
  if (record.pid == kPidText && !info.empty()) {
    Key(w, "text");
    TextString(w, info.Chars());
  }
  WriteLayers(w, layers);
  w.EndObject();
  return std::string_view(buffer_.GetString(), buffer_.GetSize());
}

std::string_view JsonFrameWriter::Malformed(ReceptionTime received, std::string_view reason, ByteView raw,
                                            std::uint8_t port, std::string_view portName) {
  JsonWriter& w = writer_;
  Begin(received, receiver_);
  Key(w, "port");
  w.Uint(port);
  if (!portName.empty()) {
    Key(w, "port_name");
    TextString(w, portName);
  }
  Key(w, "malformed");
  Utf8String(w, reason);
  Key(w, "raw");
  HexString(w, raw);
  w.EndObject();
  return std::string_view(buffer_.GetString(), buffer_.GetSize());
}

}  // namespace qw
