#include "decode/Segment.h"

#include <cstdint>

#include "decode/Dispatch.h"
#include "decode/Display.h"
#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {

void ShowSegment(DecodeContext& ctx, ByteView data) {
  ctx.out.SetTextAttr(ctx.settings.Farbe_Header_AXSegm);
  ctx.out.Write("░░AX25-Segment░░ "_cp);
  // A frame without its segment byte shows the label alone.
  if (data.empty()) return;

  const std::uint8_t segment = data[0];
  const bool first = (segment & 0x80) != 0;
  if (first) ctx.out.Write("First segment; ");
  ctx.out.Write(LongToText(segment & 0x7F));
  ctx.out.Write(" remaining segments");
  ctx.out.LineEnd();
  ctx.out.SetTextAttr(ctx.settings.Farbe_Other_textdata);

  if (!first) {
    ShowText(ctx, data.Sub(1), true);
    return;
  }
  // A first segment cut off before its PID byte has nothing more to show.
  if (!data.Has(1)) return;
  DispatchInfo(ctx, data[1], data.Sub(2));
}

}  // namespace qw
