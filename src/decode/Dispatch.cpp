#include "decode/Dispatch.h"

#include <array>

#include "decode/Arp.h"
#include "decode/BroadcastFrame.h"
#include "decode/Display.h"
#include "decode/Ip.h"
#include "decode/NetRom.h"
#include "decode/Segment.h"

namespace qw {
namespace {

using Decoder = void (*)(DecodeContext&, ByteView);

void ShowTextBroken(DecodeContext& ctx, ByteView data) { ShowText(ctx, data, true); }
void ShowTextPlain(DecodeContext& ctx, ByteView data) { ShowText(ctx, data, false); }

struct DispatchEntry {
  std::uint8_t pid;
  Decoder decoder;
};

// The one PID table: one line per PID. Anything not listed falls to ShowTextPlain.
constexpr std::array<DispatchEntry, 8> kDispatchTable = {{
    {0xF0, ShowTextBroken},  // text
    {0xBB, ShowBroadcastFrame},  // PACSAT broadcast
    {0xBD, ShowBroadcastFrame},  // PACSAT broadcast, shown like 0xBB
    {0xCC, ShowIp},          // IP
    {0xCD, ShowArp},         // ARP
    {0xCE, ShowTextPlain},   // FlexNet: not decoded further
    {0xCF, ShowNetRom},      // NET/ROM
    {0x08, ShowSegment},     // AX.25 segment
}};

// Inner protocols re-enter the dispatcher (a first segment carrying another first
// segment, and so on); past this depth the bytes are shown as text.
constexpr int kMaxNesting = 16;

}  // namespace

void DispatchInfo(DecodeContext& ctx, std::uint8_t pid, ByteView info) {
  if (ctx.nesting >= kMaxNesting) {
    ShowTextPlain(ctx, info);
    return;
  }
  Decoder decoder = ShowTextPlain;
  for (const DispatchEntry& entry : kDispatchTable)
    if (entry.pid == pid) decoder = entry.decoder;
  ++ctx.nesting;
  decoder(ctx, info);
  --ctx.nesting;
}

}  // namespace qw
