#include "decode/Nodes.h"

#include <cstddef>

#include "decode/NetRomAddress.h"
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

ShortText EntryText(ByteView entry) {
  ShortText text(" ");
  text += entry.Sub(kDestinationAlias, kAliasLength).Chars();
  text += ':';
  text += FitLeft(AddressCallsign(entry.Sub(kDestination, kNetRomAddressLength)), kDestinationWidth);
  text += " v.";
  text += FitLeft(AddressCallsign(entry.Sub(kNeighbour, kNetRomAddressLength)), kNeighbourWidth);
  text += " ═>"_cp;
  text += WordToTextWidth(entry[kQuality], kQualityWidth);
  text += ' ';
  return text;
}

}  // namespace

void ShowNodes(DecodeContext& ctx, ByteView data) {
  ctx.out.SetTextAttr(ctx.settings.Farbe_Header_NetROM);
  ShortText line("░░NODES░░░ "_cp);
  line += data.First(kAliasLength).Chars();
  if (!data.Has(0, kAliasLength)) line += kNetRomMissing;
  ctx.out.WriteLine(line);

  // The loop is bounded by the frame: each round needs 21 more received bytes.
  std::size_t shown = 0;
  for (std::size_t offset = kAliasLength; data.Has(offset, kEntryLength); offset += kEntryLength) {
    ctx.out.Write(EntryText(data.Sub(offset, kEntryLength)));
    if (++shown % 2 == 0) ctx.out.LineEnd();
  }
}

}  // namespace qw
