#include "decode/Dispatch.h"

#include <array>

#include "aprs/AprsTelemetryStore.h"
#include "aprs/Maidenhead.h"
#include "decode/AprsDisplay.h"
#include "decode/AprsFrame.h"
#include "decode/BroadcastFrame.h"
#include "decode/DirectoryBroadcast.h"
#include "decode/Display.h"
#include "decode/FrameLayers.h"
#include "decode/NetRom.h"
#include "decode/Pids.h"

namespace qw {
namespace {

enum class Decoder : std::uint8_t { TextBroken, TextPlain, Broadcast, Directory, Ip, Arp, NetRom, Segment };

struct DispatchEntry {
  std::uint8_t pid;
  Decoder decoder;
};

// The one PID table: one line per PID. Anything not listed falls to TextPlain.
constexpr std::array<DispatchEntry, 8> kDispatchTable = {{
    {kPidText, Decoder::TextBroken},      // text
    {kPidBroadcast, Decoder::Broadcast},  // PACSAT broadcast
    {kPidDirectory, Decoder::Directory},  // PACSAT directory broadcast
    {kPidIp, Decoder::Ip},                // IP
    {kPidArp, Decoder::Arp},              // ARP
    {kPidFlexNet, Decoder::TextPlain},    // FlexNet: shown as text (decoded for the JSON)
    {kPidNetRom, Decoder::NetRom},        // NET/ROM
    {kPidSegment, Decoder::Segment},      // AX.25 segment
}};

// Inner protocols re-enter the dispatcher (a first segment carrying another first
// segment, and so on); past this depth the bytes are shown as text.
constexpr int kMaxNesting = 16;

Decoder DecoderFor(std::uint8_t pid) {
  for (const DispatchEntry& entry : kDispatchTable)
    if (entry.pid == pid) return entry.decoder;
  return Decoder::TextPlain;
}

void Show(DecodeContext& ctx, std::uint8_t pid, ByteView info, const FrameLayers& layers) {
  switch (DecoderFor(pid)) {
    case Decoder::TextBroken:
      ShowText(ctx, info, true);
      // With MyLocator set, positions show their distance and bearing from there.
      if (layers.aprs && ctx.settings.ShowAPRS)
        ShowAprs(ctx, *layers.aprs, LocatorCentre(ctx.settings.MyLocator.View()));
      break;
    case Decoder::TextPlain: ShowText(ctx, info, false); break;
    case Decoder::Broadcast:
      if (layers.pacsat)
        ShowBroadcastFrame(ctx, *layers.pacsat);
      else
        ShowBroadcastFrame(ctx, info);
      break;
    case Decoder::Directory:
      if (layers.pacsat)
        ShowDirectoryBroadcast(ctx, *layers.pacsat);
      else
        ShowDirectoryBroadcast(ctx, info);
      break;
    case Decoder::Ip:
      if (layers.ip)
        ShowIp(ctx, *layers.ip);
      else
        ShowIp(ctx, info);
      break;
    case Decoder::Arp:
      if (layers.arp)
        ShowArp(ctx, *layers.arp);
      else
        ShowArp(ctx, info);
      break;
    case Decoder::NetRom:
      // Fewer than 20 bytes that are no NODES broadcast show nothing.
      if (layers.nodes && !layers.netrom)
        ShowNodes(ctx, *layers.nodes);
      else if (layers.netrom)
        ShowNetRom(ctx, *layers.netrom, &layers);
      break;
    case Decoder::Segment:
      if (layers.segment)
        ShowSegment(ctx, *layers.segment, layers.segmentInnerDecoded ? &layers : nullptr);
      else
        ShowSegment(ctx, info);
      break;
  }
}

}  // namespace

void DecodeFrame(DecodeContext& ctx, std::uint8_t pid, ByteView info, FrameLayers& layers) {
  if (ctx.nesting >= kMaxNesting) return;
  const std::optional<AprsFrameInput> aprs = AprsInputOf(ctx);
  DecodeLayers(pid, info, layers, aprs ? &*aprs : nullptr, ctx.record == nullptr || IsUiFrame(*ctx.record));
  // Telemetry definitions a frame carries apply to the station's later reports.
  if (layers.aprs && ctx.aprsTelemetry != nullptr) ctx.aprsTelemetry->Take(*layers.aprs, aprs->addresses.source);
}

void DispatchInfo(DecodeContext& ctx, std::uint8_t pid, ByteView info) {
  FrameLayers layers;
  DecodeFrame(ctx, pid, info, layers);
  ShowDecoded(ctx, pid, info, layers);
}

void ShowDecoded(DecodeContext& ctx, std::uint8_t pid, ByteView info, const FrameLayers& layers) {
  if (ctx.nesting >= kMaxNesting) {
    ShowText(ctx, info, false);
    return;
  }
  ++ctx.nesting;
  Show(ctx, pid, info, layers);
  --ctx.nesting;
}

}  // namespace qw
