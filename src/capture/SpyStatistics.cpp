#include "capture/SpyStatistics.h"

#include "platform/Cp850.h"
#include "support/Numbers.h"

namespace qw {
namespace {

void WriteCounters(ConsoleOutput& out, const DirectionState& d) {
  out.Write(LongToTextWidth(d.netBytes, 5));
  out.Write("/");
  out.Write(LongToTextWidth(d.grossBytes, 5));
  out.Write(" Byte ");
  out.Write(" ");
  out.Write(LongToTextWidth(d.netPackets, 5));
  out.Write("/");
  out.Write(LongToTextWidth(d.grossPackets, 5));
  out.Write("/");
  out.Write(LongToTextWidth(d.lost, 5));
  out.Write(" Pakete ");
}

}  // namespace

void WriteSpyLine(ConsoleOutput& out, int slot, const SpyEntry& entry) {
  if (!entry.InUse()) return;
  const DirectionState& a = entry.direction[SpyEntry::kFromA];
  const DirectionState& b = entry.direction[SpyEntry::kFromB];
  out.Write(LongToTextWidth(slot, 2));
  out.Write(". ");
  WriteCounters(out, a);
  out.Write("  ");
  out.Write(LongToText(entry.key));
  out.Write("  ");
  out.Write(entry.callA);
  out.Write("»"_cp);
  out.Write(entry.callB);
  out.Write("#");
  out.LineEnd();
  if (b.grossPackets > 0) {
    out.Write("    ");
    WriteCounters(out, b);
    out.LineEnd();
  }
}

}  // namespace qw
