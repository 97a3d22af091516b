#include "decode/Nodes.h"

#include <cstddef>

#include "platform/Cp850.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace qw {
namespace {

constexpr std::size_t kAliasLength = 6;
constexpr std::size_t kEntryLength = 21;
// Offsets inside one entry.
constexpr std::size_t kDestination = 0;
constexpr std::size_t kDestinationAlias = 7;
constexpr std::size_t kNeighbour = 13;
constexpr std::size_t kQuality = 20;
// Column widths of the table: both calls in full (six characters, "-" and two SSID digits).
constexpr int kDestinationWidth = 9;
constexpr int kNeighbourWidth = 9;
constexpr std::uint16_t kQualityWidth = 4;

ShortText EntryText(const NodesEntry& entry) {
  ShortText text(" ");
  text += entry.Alias();
  text += ':';
  text += FitLeft(ShortText(entry.destination.Text()), kDestinationWidth);
  text += " v.";
  text += FitLeft(ShortText(entry.neighbour.Text()), kNeighbourWidth);
  text += " ═>"_cp;
  text += WordToTextWidth(entry.quality, kQualityWidth);
  text += ' ';
  return text;
}

}  // namespace

NodesBroadcast DecodeNodes(ByteView data) {
  NodesBroadcast nodes;
  nodes.alias = data.First(kAliasLength);
  nodes.aliasComplete = data.Has(0, kAliasLength);
  // Bounded by the frame: each entry needs 21 more received bytes.
  for (std::size_t offset = kAliasLength; data.Has(offset, kEntryLength) && nodes.count < nodes.entries.size();
       offset += kEntryLength) {
    const ByteView bytes = data.Sub(offset, kEntryLength);
    NodesEntry& entry = nodes.entries[nodes.count++];
    entry.destination = NetRomCallAt(bytes.Sub(kDestination, kNetRomAddressLength));
    for (std::size_t i = 0; i < kAliasLength; ++i) entry.alias[i] = static_cast<char>(bytes[kDestinationAlias + i]);
    entry.neighbour = NetRomCallAt(bytes.Sub(kNeighbour, kNetRomAddressLength));
    entry.quality = bytes[kQuality];
  }
  return nodes;
}

void ShowNodes(DecodeContext& ctx, ByteView data) { ShowNodes(ctx, DecodeNodes(data)); }

void ShowNodes(DecodeContext& ctx, const NodesBroadcast& nodes) {
  ctx.out.SetTextAttr(ctx.settings.Farbe_Header_NetROM);
  ShortText line("░░NODES░░░ "_cp);
  line += nodes.alias.Chars();
  if (!nodes.aliasComplete) line += kNetRomMissing;
  ctx.out.WriteLine(line);

  for (std::size_t i = 0; i < nodes.count; ++i) {
    ctx.out.Write(EntryText(nodes.entries[i]));
    if ((i + 1) % 2 == 0) ctx.out.LineEnd();
  }
}

}  // namespace qw
