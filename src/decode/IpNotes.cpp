#include "decode/IpNotes.h"

#include "decode/Display.h"

namespace qw {

void ShowHeaderIncomplete(DecodeContext& ctx, ByteView bytes) {
  ctx.out.Write(kHeaderIncomplete);
  ctx.out.LineEnd();
  HexDump(ctx, bytes);
}

}  // namespace qw
