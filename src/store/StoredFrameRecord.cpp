#include "store/StoredFrameRecord.h"

#include "ax25/Ax25Frame.h"
#include "ax25/RawFrame.h"
#include "decode/Pids.h"
#include "sources/MalformedReason.h"
#include "sources/MqttFrameReader.h"

namespace qw {

bool StoredFrameToRecord(const StoredFrameRow& row, FrameRecord& record, std::string_view& reason) {
  const ReceptionTime time = FromMicros(row.timeUs);
  if (!row.malformed.empty()) {
    reason = "fehlerhaft gespeichert";
    return false;
  }
  if (!row.raw.empty()) {
    const std::uint8_t kissPort =
        static_cast<std::uint8_t>(row.port > 1 ? std::min<std::int64_t>(row.port - 1, 15) : 0);
    const Ax25DecodeResult result = RawToFrameRecord(ByteView(row.raw), row.modulo == 128, time, record, kissPort);
    if (result != Ax25DecodeResult::Ok) {
      reason = MalformedReason(result);
      return false;
    }
    record.port = static_cast<std::uint8_t>(std::clamp<std::int64_t>(row.port, 1, 255));
  } else {
    record.TakeHeaderText(ShortText(std::string_view(row.header)), ByteView(row.info), time);
  }
  record.receiver = row.remote ? ReceiverNameText(row.receiver, MqttFrameReader::kMaxReceiverName) : ShortText();
  return true;
}

std::size_t RebuildRawFrame(const FrameRecord& record, std::span<std::uint8_t> buffer) {
  if (!record.addressesKnown || !record.controlKnown || record.type == Ax25FrameType::UnknownU) return 0;
  Ax25Frame frame;
  frame.destination = record.destination;
  frame.source = record.source;
  frame.digipeaterCount = record.digipeaterCount;
  frame.digipeaters = record.digipeaters;
  frame.type = record.type;
  frame.modulo128 = record.modulo128;
  frame.nr = record.nr;
  frame.ns = record.ns;
  frame.pollFinal = record.pollFinal;
  frame.SetRole(record.role);
  if (frame.HasPid()) {
    if (record.pid < 0) return 0;
    frame.pid = record.pidConverted ? kPidText : record.pid;
  }
  frame.info = record.Info();
  return EncodeAx25Frame(frame, buffer);
}

}  // namespace qw
