#include "decode/AprsFrame.h"

#include "decode/Aprs.h"

namespace qw {

bool IsUiFrame(const FrameRecord& record) { return record.controlText.View().substr(0, 2) == "UI"; }

std::optional<AprsFrameInput> AprsInputOf(const DecodeContext& ctx) {
  if (ctx.record == nullptr || !IsUiFrame(*ctx.record)) return std::nullopt;
  return AprsFrameInput{{ctx.record->fromCall.View(), ctx.record->toCall.View()}, ctx.aprsTelemetry};
}

bool IsAprsFrame(const FrameRecord& record, ByteView info) { return IsUiFrame(record) && StartsLikeAprs(info); }

}  // namespace qw
