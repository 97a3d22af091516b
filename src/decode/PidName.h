#pragma once
// The short names of the PIDs, shared by the header line and the protocol statistics.

#include <array>
#include <cstdint>
#include <string_view>

#include "support/ShortText.h"

namespace qw {

struct PidNameEntry {
  std::uint8_t pid;
  std::string_view name;
};

// Every PID the program names; any other is shown as " Typ:" and its decimal value.
inline constexpr std::array<PidNameEntry, 7> kPidNames = {{
    {0xF0, "Text"},
    {0xCC, "IP"},
    {0xCD, "ARP"},
    {0x08, "AX-Segm"},
    {0xCF, "NetROM"},
    {0xCE, "FlexNet"},
    {0xBB, "BC-PacSat"},
}};

ShortText PidName(int pid);

}  // namespace qw
