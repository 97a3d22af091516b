#pragma once
// One station of the heard list: who, on which port, since when, how much, how it was
// heard and, when APRS told, where it is and what it runs.

#include <bitset>
#include <cstdint>
#include <optional>

#include "decode/FrameRecord.h"
#include "heard/StationText.h"

namespace qw {

struct HeardStation {
  StationText call;       // "CALL" or "CALL-SSID", as the header writes it
  std::uint8_t port = 1;  // the radio port (the header's port; 1 when it names none)
  ReceptionTime first{};
  ReceptionTime last{};
  std::uint32_t frames = 0;  // frames it sent
  std::uint64_t bytes = 0;   // their length on the air: addresses to the end, no flags or FCS
  std::uint32_t iFrames = 0, sFrames = 0, uFrames = 0, uiFrames = 0;
  std::bitset<256> pids;       // the PIDs of its I and UI frames
  std::uint32_t direct = 0;    // frames heard straight from it (no digipeater had repeated them)
  StationText via;             // the digipeaters of the last frame heard through them
  std::uint32_t repeated = 0;  // frames it repeated as a digipeater (heard from it)
  // From APRS: the last position, its symbol and the device.
  std::optional<double> latitude;
  std::optional<double> longitude;
  char symbolTable = 0;
  char symbolCode = 0;
  StationText device;
  // The minute the machine-readable output last told of it (not saved).
  std::int64_t reportedMinute = -1;

  bool HeardDirect() const { return direct > 0 || repeated > 0; }
};

}  // namespace qw
