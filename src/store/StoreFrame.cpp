#include "store/StoreFrame.h"

#include "decode/Pids.h"
#include "output/JsonFrame.h"
#include "output/JsonWriter.h"
#include "platform/Cp850.h"
#include "platform/TerminalGlyphs.h"

namespace qw {
namespace {

void SetCall(const Ax25Address& address, std::string& full, std::string& call) {
  const ShortText text = Ax25AddressText(address);
  full.assign(text.View());
  call.assign(address.Call());
}

// "CALL-SSID" from a text source's header: the call is what stands before the "-".
void SetCallText(std::string_view text, std::string& full, std::string& call) {
  full.clear();
  AppendReceivedText(full, text);
  const std::size_t dash = full.find('-');
  call.assign(full, 0, dash);
}

void SetVia(const FrameRecord& record, std::string& via) {
  via.clear();
  if (!record.addressesKnown) {
    AppendReceivedText(via, record.viaList.View());
    return;
  }
  for (std::size_t i = 0; i < record.digipeaterCount; ++i) {
    if (i > 0) via += ' ';
    const ShortText text = Ax25AddressText(record.digipeaters[i]);
    via.append(text.View());
    if (record.digipeaters[i].flag) via += '*';
  }
}

void SetAprs(const AprsResult& aprs, StoreFrame& frame) {
  if (aprs.HasPosition()) {
    frame.hasPosition = true;
    frame.lat = *aprs.latitude;
    frame.lon = *aprs.longitude;
  }
  if (aprs.type == AprsDataType::Message || aprs.type == AprsDataType::Bulletin ||
      aprs.type == AprsDataType::Announcement) {
    frame.hasMessage = true;
    frame.addressee.clear();
    AppendReceivedText(frame.addressee, aprs.addressee.View());
    frame.messageText.clear();
    AppendReceivedText(frame.messageText, aprs.text.View());
    frame.messageNumber.clear();
    const ShortText& number = aprs.messageKind == AprsMessageKind::Text ? aprs.messageId : aprs.ackId;
    AppendReceivedText(frame.messageNumber, number.View());
    frame.messageKind = aprs.type == AprsDataType::Message    ? (aprs.messageKind == AprsMessageKind::Ack      ? "ack"
                                                                 : aprs.messageKind == AprsMessageKind::Reject ? "reject"
                                                                                                               : "message")
                        : aprs.type == AprsDataType::Bulletin ? "bulletin"
                                                              : "announcement";
  }
}

// Frames of a connection between two stations: I and S frames, and the unnumbered
// frames that set a link up, end it or refuse it.
bool IsLinkType(Ax25FrameType type) {
  switch (type) {
    case Ax25FrameType::UI:
    case Ax25FrameType::XID:
    case Ax25FrameType::TEST:
    case Ax25FrameType::UnknownU: return false;
    default: return true;
  }
}

void ResetFrame(StoreFrame& frame) {
  frame.src.clear();
  frame.srcCall.clear();
  frame.dst.clear();
  frame.dstCall.clear();
  frame.via.clear();
  frame.kind.clear();
  frame.ns = frame.nr = frame.pid = -1;
  frame.modulo = 8;
  frame.protocol.clear();
  frame.length = 0;
  frame.raw.clear();
  frame.info.clear();
  frame.header.clear();
  frame.malformed.clear();
  frame.decoded.clear();
  frame.receptions.resize(1);
  frame.hasPosition = false;
  frame.hasMessage = false;
  frame.linkFrame = false;
  frame.retransmission = false;
  frame.airtimeMs = 0;
}

}  // namespace

std::string_view ProtocolName(std::int16_t pid, const FrameLayers& layers) {
  if (pid < 0) return {};
  switch (static_cast<std::uint8_t>(pid)) {
    case kPidText: return layers.aprs && layers.aprs->IsAprs() ? "aprs" : "text";
    case kPidNetRom: return layers.nodes && !layers.netrom ? "nodes" : "netrom";
    case kPidIp: return "ip";
    case kPidArp: return "arp";
    case kPidBroadcast:
    case kPidDirectory: return "pacsat";
    case kPidSegment: return "segment";
    case kPidFlexNet: return "flexnet";
    default: return "other";
  }
}

std::string_view ProtocolNames() { return "text, aprs, netrom, nodes, ip, arp, pacsat, segment, flexnet, other"; }

std::int64_t ToMicros(ReceptionTime time) {
  return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

ReceptionTime FromMicros(std::int64_t us) {
  return ReceptionTime(std::chrono::duration_cast<ReceptionTime::duration>(std::chrono::microseconds(us)));
}

void AppendReceivedText(std::string& out, std::string_view bytes) {
  if (IsValidUtf8(bytes)) {
    out.append(bytes);
    return;
  }
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    const Utf8Glyph glyph = EncodeUtf8(b < 0x80 ? char32_t{b} : Cp850ToUnicode(b));
    out.append(glyph.bytes, glyph.length);
  }
}

void FillStoreFrame(const FrameRecord& record, const FrameLayers& layers, std::string_view json,
                    std::string_view receiver, std::int64_t airtimeMs, StoreFrame& frame) {
  ResetFrame(frame);
  frame.timeUs = ToMicros(record.received);
  frame.remote = !record.receiver.Empty();
  frame.receiver.clear();
  if (frame.remote)
    AppendReceivedText(frame.receiver, record.receiver.View());
  else
    frame.receiver.assign(receiver);
  frame.port = record.port;
  if (record.addressesKnown) {
    SetCall(record.source, frame.src, frame.srcCall);
    SetCall(record.destination, frame.dst, frame.dstCall);
  } else {
    SetCallText(record.fromCall.View(), frame.src, frame.srcCall);
    SetCallText(record.toCall.View(), frame.dst, frame.dstCall);
  }
  SetVia(record, frame.via);
  if (record.controlKnown) {
    frame.kind.assign(JsonFrameTypeName(record.type));
    if (record.type == Ax25FrameType::I) frame.ns = record.ns;
    if (IsNumberedType(record.type)) frame.nr = record.nr;
    frame.linkFrame = IsLinkType(record.type);
  }
  frame.modulo = record.modulo128 ? 128 : 8;
  // The PID as sent: a PACSAT broadcast relayed with PID F0 is decoded as one.
  if (record.pid >= 0) frame.pid = record.pidConverted ? kPidText : record.pid;
  frame.protocol.assign(ProtocolName(record.pid, layers));
  frame.length = record.infoLength;
  frame.raw.assign(record.Raw().Chars());
  frame.info.assign(record.Info().Chars());
  if (record.rawLength == 0) frame.header.assign(record.Header().View());
  frame.decoded.assign(json);
  StoreReception& reception = frame.receptions[0];
  reception.receiver = frame.receiver;
  reception.port = frame.port;
  reception.timeUs = frame.timeUs;
  reception.hasLevel = false;
  if (layers.aprs) SetAprs(*layers.aprs, frame);
  frame.airtimeMs = airtimeMs;
}

void FillMalformedStoreFrame(ReceptionTime received, std::string_view reason, ByteView raw, std::string_view json,
                             std::string_view receiver, StoreFrame& frame) {
  ResetFrame(frame);
  frame.timeUs = ToMicros(received);
  frame.remote = false;
  frame.receiver.clear();
  AppendReceivedText(frame.receiver, receiver);
  frame.port = 1;
  AppendReceivedText(frame.malformed, reason);
  frame.raw.assign(raw.Chars());
  frame.length = static_cast<std::int64_t>(raw.size());
  frame.decoded.assign(json);
  StoreReception& reception = frame.receptions[0];
  reception.receiver = frame.receiver;
  reception.port = frame.port;
  reception.timeUs = frame.timeUs;
  reception.hasLevel = false;
}

}  // namespace qw
