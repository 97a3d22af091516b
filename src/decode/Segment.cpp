#include "decode/Segment.h"

#include <cstdint>

#include "decode/Dispatch.h"
#include "decode/Display.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {

SegmentHeader DecodeSegment(ByteView data) {
  SegmentHeader segment;
  segment.present = !data.empty();
  if (!segment.present) return segment;
  segment.first = (data[0] & 0x80) != 0;
  segment.remaining = data[0] & 0x7F;
  segment.rest = data.Sub(1);
  segment.pidThere = segment.first && data.Has(1);
  segment.pid = segment.pidThere ? data[1] : 0;
  segment.inner = data.Sub(2);
  return segment;
}

void ShowSegment(DecodeContext& ctx, const SegmentHeader& segment, const FrameLayers* layers) {
  ctx.out.SetTextAttr(ctx.settings.Farbe_Header_AXSegm);
  ctx.out.Write("░░AX25-Segment░░ "_cp);
  // A frame without its segment byte shows the label alone.
  if (!segment.present) return;

  if (segment.first) ctx.out.Write("First segment; ");
  ctx.out.Write(LongToText(segment.remaining));
  ctx.out.Write(" remaining segments");
  ctx.out.LineEnd();
  ctx.out.SetTextAttr(ctx.settings.Farbe_Other_textdata);

  if (!segment.first) {
    ShowText(ctx, segment.rest, LineEnds::Break);
    return;
  }
  // A first segment cut off before its PID byte has nothing more to show.
  if (!segment.pidThere) return;
  if (layers != nullptr)
    ShowDecoded(ctx, segment.pid, segment.inner, *layers);
  else
    DispatchInfo(ctx, segment.pid, segment.inner);
}

void ShowSegment(DecodeContext& ctx, ByteView data) { ShowSegment(ctx, DecodeSegment(data), nullptr); }

}  // namespace qw
