#include "decode/AprsFrame.h"

#include "aprs/Aprs.h"

namespace qw {

bool IsUiFrame(const FrameRecord& record) {
  if (record.controlKnown) return record.type == Ax25FrameType::UI;
  return record.controlText.View().substr(0, 2) == "UI";
}

std::optional<AprsFrameInput> AprsInputOf(const DecodeContext& ctx) {
  if (ctx.record == nullptr || !IsUiFrame(*ctx.record)) return std::nullopt;
  const FrameRecord& record = *ctx.record;
  // The source with its SSID (telemetry definitions are addressed that way); the
  // destination's callsign, which Mic-E and the tocall table read.
  const std::string_view destination = record.addressesKnown ? record.destination.Call() : record.toCall.View();
  return AprsFrameInput{{record.fromCall.View(), destination}, ctx.aprsTelemetry};
}

bool IsAprsFrame(const FrameRecord& record, ByteView info) { return IsUiFrame(record) && StartsLikeAprs(info); }

}  // namespace qw
