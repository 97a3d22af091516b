#pragma once
// The short names of the PIDs, shared by the header line and the protocol statistics.

#include <array>
#include <cstdint>
#include <string_view>

#include "decode/Pids.h"
#include "support/ShortText.h"

namespace qw {

struct PidNameEntry {
  std::uint8_t pid;
  std::string_view name;
};

// Every PID the program names; any other is shown as " Typ:" and its decimal value.
inline constexpr std::array<PidNameEntry, 7> kPidNames = {{
    {kPidText, "Text"},
    {kPidIp, "IP"},
    {kPidArp, "ARP"},
    {kPidSegment, "AX-Segm"},
    {kPidNetRom, "NetROM"},
    {kPidFlexNet, "FlexNet"},
    {kPidBroadcast, "BC-PacSat"},
}};

ShortText PidName(int pid);
// Appends that name.
void AppendPidName(ShortText& text, int pid);

}  // namespace qw
